// A message class that exercises every member kind of the framework.
#pragma once

#include "logic/soap/SoapTypes.h"

// A class with a non-zero default and nothing required.
class test__Plain {
public:
    int level = 7;
    std::string text;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(test__Plain)
};
QSOAP_MESSAGE_FUNCTIONS(test__Plain)

class test__Node {
public:
    std::string label;                  // attribute, required
    int* rank = nullptr;                // optional attribute
    bool flag = false;                  // attribute held by value
    std::int64_t stamp = 0;             // 64-bit attribute
    std::string name;                   // required element
    std::string* note = nullptr;        // optional text
    int count = 0;
    std::int64_t big = 0;
    double ratio = 0;
    bool active = false;
    bool* maybe = nullptr;              // optional boolean
    test__Node* next = nullptr;         // recursive
    test__Plain* must = nullptr;        // nillable and required
    std::vector<test__Node*> children;  // recursive list
    std::vector<std::string> tags;
    std::vector<int> numbers;
    std::vector<double> weights;
    xsd__base64Binary data;
    std::vector<test__Plain*> pair;     // least count 2
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(test__Node)
};
QSOAP_MESSAGE_FUNCTIONS(test__Node)

