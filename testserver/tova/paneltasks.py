"""Tasks listed to one user only.

A task of the catalogue with "listedFor" is listed only to that user; tasks
without it are everyone's, as before. The task panel's tests log in as
"planner" and see its own tasks besides the shared ones, so that the other
users' task lists stay as they were.
"""


def install(answers_class):
    strip = answers_class._task

    def _task(self, task):
        return {k: v for k, v in strip(self, task).items() if k != "listedFor"}

    def wfm_getTaskList(self, user, p):
        version = p["versionID"]
        return {"status": "OK",
                "values": [self._task(t) for t in self.state.tasks
                           if t.get("listedFor", user) == user
                           and (not version or t.get("versionID") in ("", version))]}

    answers_class._task = _task
    answers_class.wfm_getTaskList = wfm_getTaskList
