#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "core/HostileJshisAnswers.h"
#include "document/FaultRecord.h"
#include "site/JshisQuery.h"

namespace {

using zentrel_test::kLeastSegment;
using zentrel_test::kModelHead;
using zentrel_test::kSearchHead;
using zentrel_test::Nested;
using zentrel_test::Repeated;
using zentrel_test::SearchFault;

// The largest answer the client takes in (HttpOptions::MaxBodyBytes), less a little.
constexpr std::size_t kAnswerBytes = 32u << 20;

struct SAnswerCost {
    std::size_t Peak = 0;  // bytes allocated at most while the answer was read
    bool Read = false;
    JobMessages Messages;
    std::vector<CFaultRecord> Faults;
    CFaultRecord Fault;
};

// Reads the answer with the allocations capped at twice `limit` (a runaway read ends there).
SAnswerCost ReadAnswer(bool model, const std::string& body, std::size_t limit)
{
    CJshisQuery query;
    query.ScenarioCode = "C";
    SAnswerCost cost;
    bool usable = true;
    const std::size_t before = zentrel_test::AllocatedBytes();
    zentrel_test::SetAllocationCap(before + 2 * limit);
    zentrel_test::ResetAllocationPeak();
    try {
        cost.Read = model ? query.ReadFaultModelAnswer("u", body, cost.Fault, usable, cost.Messages)
                          : query.ReadSearchAnswer(body, cost.Faults, cost.Messages);
    } catch (const std::bad_alloc&) {
    }
    cost.Peak = zentrel_test::AllocationPeak() - before;
    zentrel_test::SetAllocationCap(0);
    return cost;
}

void Report(const char* what, std::size_t bytes, std::size_t peak)
{
    std::printf("%-45s answer %9zu bytes, peak %10zu bytes (%.1fx)\n", what, bytes, peak,
                static_cast<double>(peak) / static_cast<double>(bytes));
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t limit = 5 * c.body.size();
        const SAnswerCost cost = ReadAnswer(c.model, c.body, limit);
        Report(c.what, c.body.size(), cost.Peak);
        EXPECT_LE(cost.Peak, limit);
        EXPECT_EQ(cost.Read, c.accepted && !c.model);
        ASSERT_EQ(cost.Messages.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(cost.Messages[0].Text, c.model ? "Jsonファイルの文法エラーです。(地震活動モデル情報, u)"
                                                : "Jsonファイルの文法エラーです。(メッシュ別被害地震)");
        }
    }
}

// Answers of every shape a broken or hostile server can give, as large as the client takes
// them in: each is read within nine times its size besides the text itself (ten in all), and
// one that cannot be an answer of the service is refused with the grammar message.
TEST(JshisAnswerMemory, AnswersOfEveryShapeCostAtMostTenTimesTheirSize)
{
    struct Case {
        const char* what;
        bool model;
        std::string body;
        std::size_t records;  // faults or segments read; 0: refused with the grammar message
    };
    const std::size_t n = kAnswerBytes;
    const std::string emojiFault = SearchFault(zentrel_test::NameCp932Lacks(n / kMaxSearchAnswerFaults - 200));
    const Case cases[] = {
        {"search: [{},{},...]", false, Repeated("[", "{}", "]", n), 0},
        {"search: [\"\",\"\",...]", false, Repeated("[", "\"\"", "]", n), 0},
        {"search: nested arrays side by side", false, zentrel_test::NestedSideBySide(kMaxJshisAnswerDepth - 1, n), 0},
        {"search: [[],[],...]", false, Repeated("[", "[]", "]", n), 0},
        {"search: [0,0,...]", false, Repeated("[", "0", "]", n), 0},
        {"search: a fault list of empty objects", false, Repeated(kSearchHead, "{}", "]}", n), 0},
        {"search: a fault list of empty texts", false, Repeated(kSearchHead, "\"\"", "]}", n), 0},
        {"search: faults beyond any ranking", false, Repeated(kSearchHead, SearchFault(""), "]}", n), 0},
        {"search: names of characters CP932 lacks", false, zentrel_test::FullRanking(emojiFault), kMaxSearchAnswerFaults},
        {"model: a feature list of empty objects", true, Repeated(kModelHead, "{}", "]}", n), 0},
        {"model: a feature list of numbers", true, Repeated(kModelHead, "0", "]}", n), 0},
        {"model: the least segments", true, Repeated(kModelHead, kLeastSegment, "]}", n),
         (n - std::string(kModelHead).size()) / (std::string(kLeastSegment).size() + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t limit = 9 * c.body.size();
        const SAnswerCost cost = ReadAnswer(c.model, c.body, limit);
        Report(c.what, c.body.size(), cost.Peak);
        EXPECT_LE(cost.Peak, limit);
        if (c.records == 0) {
            EXPECT_FALSE(cost.Read);
            ASSERT_EQ(cost.Messages.size(), 1u);
            EXPECT_EQ(cost.Messages[0].Text, c.model ? "Jsonファイルの文法エラーです。(地震活動モデル情報, u)"
                                                     : "Jsonファイルの文法エラーです。(メッシュ別被害地震)");
        } else {
            EXPECT_TRUE(cost.Read);
            EXPECT_TRUE(cost.Messages.empty());
            EXPECT_EQ(c.model ? cost.Fault.SegmentLongitudes.size() : cost.Faults.size(), c.records);
        }
    }
}
