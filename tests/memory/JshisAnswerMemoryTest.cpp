#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "document/FaultRecord.h"
#include "site/JshisQuery.h"

namespace {

// The largest answer the client takes in (HttpOptions::MaxBodyBytes), less a little.
constexpr std::size_t kAnswerBytes = 32u << 20;

std::string Nested(std::size_t bytes) { return std::string(bytes / 2, '[') + std::string(bytes / 2, ']'); }

}  // namespace

// An answer is outside input: whatever its shape, reading it costs at most a small multiple
// of its size, and nesting no real answer has is refused before anything is built.
TEST(JshisAnswerMemory, ReadingAnAnswerStaysWithinFiveTimesItsSize)
{
    const std::string searchHead = R"({"status":"Success","Fault":[],"x":)";
    const std::string modelHead = R"({"status":"Success","x":)";
    struct Case {
        const char* what;
        bool model;
        std::string body;
        bool accepted;
    };
    const Case cases[] = {
        {"search: arrays nested to the end", false, Nested(kAnswerBytes), false},
        {"search: nested arrays in an unread key", false, searchHead + Nested(kAnswerBytes - 64) + "}", false},
        {"model: nested arrays in an unread key", true, modelHead + Nested(kAnswerBytes - 64) + "}", false},
        {"search: one long text", false, searchHead + "\"" + std::string(kAnswerBytes - 64, 'x') + "\"}", true},
    };
    CJshisQuery query;
    query.ScenarioCode = "C";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CFaultRecord> faults;
        CFaultRecord fault;
        bool usable = true;
        JobMessages messages;
        const std::size_t before = zentrel_test::AllocatedBytes();
        const std::size_t limit = 5 * c.body.size();
        zentrel_test::SetAllocationCap(before + 2 * limit);
        zentrel_test::ResetAllocationPeak();
        bool read = false;
        try {
            read = c.model ? query.ReadFaultModelAnswer("u", c.body, fault, usable, messages)
                           : query.ReadSearchAnswer(c.body, faults, messages);
        } catch (const std::bad_alloc&) {
        }
        const std::size_t peak = zentrel_test::AllocationPeak() - before;
        zentrel_test::SetAllocationCap(0);
        std::printf("%-45s answer %9zu bytes, peak %10zu bytes (%.1fx)\n", c.what, c.body.size(), peak,
                    static_cast<double>(peak) / static_cast<double>(c.body.size()));
        EXPECT_LE(peak, limit);
        EXPECT_EQ(read, c.accepted && !c.model);
        ASSERT_EQ(messages.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(messages[0].Text, c.model ? "Jsonファイルの文法エラーです。(地震活動モデル情報, u)"
                                                : "Jsonファイルの文法エラーです。(メッシュ別被害地震)");
        }
    }
}
