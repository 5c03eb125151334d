#pragma once
// Filled-in records for tests that need realistic contents: every member holds a value
// that differs from its default, and each segment's entries differ from the others'.
#include "document/FaultRecord.h"

namespace zentrel_test {

// A fault of `segments` segments; segment k carries values derived from k so that a test
// can tell which entry moved where.
CFaultRecord MakeSampleFault(int segments, const std::string& name = "糸魚川-静岡構造線断層帯");

}  // namespace zentrel_test
