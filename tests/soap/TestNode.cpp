/*
 * Describes two test classes to the message framework. Each definition ties a class to a type
 * number, an XML name and its members, attributes before elements. Flags mark members as required,
 * nillable or recursive, and pair has no flags but a least count of 2. The type numbers are
 * offsets from kTestTypes and must differ between the classes.
 */
#include "tests/soap/TestNode.h"

#include "logic/soap/detail/Message.h"

using namespace qsoap;

QSOAP_DEFINE_MESSAGE(test__Node, kTestTypes + 1, "test:Node",
                     QSOAP_ATTRIBUTE(label, kRequired),
                     QSOAP_ATTRIBUTE(rank),
                     QSOAP_ATTRIBUTE(flag),
                     QSOAP_ATTRIBUTE(stamp),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(note),
                     QSOAP_ELEMENT(count, kRequired),
                     QSOAP_ELEMENT(big),
                     QSOAP_ELEMENT(ratio),
                     QSOAP_ELEMENT(active),
                     QSOAP_ELEMENT(maybe),
                     QSOAP_ELEMENT(next, kRecursive),
                     QSOAP_ELEMENT(must, kNillable | kRequired),
                     QSOAP_ELEMENT(children, kRecursive),
                     QSOAP_ELEMENT(tags),
                     QSOAP_ELEMENT(numbers),
                     QSOAP_ELEMENT(weights),
                     QSOAP_ELEMENT(data),
                     QSOAP_ELEMENT(pair, 0, 2))

QSOAP_DEFINE_MESSAGE(test__Plain, kTestTypes + 2, "test:Plain",
                     QSOAP_ELEMENT(level),
                     QSOAP_ELEMENT(text))
