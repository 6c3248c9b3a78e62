"""Tasks listed to one user: the planner sees its own besides the shared ones."""

import re
import unittest

from support import ServerTestCase, user_elements


class PanelTasks(ServerTestCase):
    def task_ids(self, user, password):
        body = self.call("wfm", "WfmWS", "getTaskList",
                         user_elements("userDetail", user, password) + "<versionID></versionID>")[2]
        return re.findall(rb"<taskID>([^<]*)</taskID>", body)

    def test_each_user_sees_the_shared_tasks_and_only_its_own(self):
        shared = [b"TASK-1", b"TASK-2", b"TASK-3"]
        self.assertEqual(self.task_ids("demo", "demo"), shared)
        planner = self.task_ids("planner", "planner")
        self.assertEqual(planner[:3], shared)
        self.assertEqual(planner[3:], [b"PT-FREE", b"PT-OWN", b"PT-OTHER", b"PT-PLAN", b"PT-NAMED", b"PT-LATE"])

    def test_the_listing_user_is_not_sent(self):
        body = self.call("wfm", "WfmWS", "getTaskList",
                         user_elements("userDetail", "planner", "planner") + "<versionID></versionID>")[2]
        self.assertNotIn(b"listedFor", body)


if __name__ == "__main__":
    unittest.main()
