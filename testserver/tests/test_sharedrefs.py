"""The shared reference type: absent until asked for, then in the asset and
the product reference lists at their ends; a reset forgets it."""

import re
import unittest

from support import ServerTestCase, user_attributes

LISTS = ("getAssetReferenceTypeDetailList", "getProductReferenceTypeDetailList",
         "getClassificationReferenceTypeDetailList")


class SharedReference(ServerTestCase):
    def ids(self, operation):
        status, _, body = self.call("refType", "ReferenceTypeWS", operation,
                                    user_attributes("userDetail") + "<displayContext>CTX-EN</displayContext>")
        self.assertEqual(status, 200, body[:400])
        return re.findall(rb"<id>([^<]*)</id>", body)

    def test_it_joins_the_asset_and_product_lists_once_until_a_reset(self):
        before = [self.ids(operation) for operation in LISTS]
        self.assertEqual(self.server.control("GET", "/sharedrefs")[1], {"present": False})
        self.assertEqual(self.server.control("POST", "/sharedrefs", {})[1], {"present": True})
        self.assertEqual(self.server.control("POST", "/sharedrefs", {})[0], 200)
        after = [self.ids(operation) for operation in LISTS]
        self.assertEqual(after[0], before[0] + [b"RT-SHARED"])
        self.assertEqual(after[1], before[1] + [b"RT-SHARED"])
        self.assertEqual(after[2], before[2])
        self.server.control("POST", "/reset")
        self.assertEqual([self.ids(operation) for operation in LISTS], before)


if __name__ == "__main__":
    unittest.main()
