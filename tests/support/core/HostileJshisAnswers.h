#pragma once
// J-SHIS answers of the shapes a broken or hostile server can give, built to a size: for the
// memory tests, which check what reading them costs, and for the answer benchmark, which
// times them. Header only, on the core library alone.
#include <cstddef>
#include <cstring>
#include <string>

#include "site/JshisQuery.h"

namespace zentrel_test {

// `head`, then `element` again and again, comma-separated, then `tail`: about `bytes` in all.
inline std::string Repeated(const std::string& head, const std::string& element, const std::string& tail,
                            std::size_t bytes)
{
    std::string text = head;
    text.reserve(bytes + element.size() + tail.size());
    while (text.size() + element.size() + tail.size() < bytes) {
        if (text.size() > head.size()) text += ',';
        text += element;
    }
    text += tail;
    return text;
}

// Arrays nested to the end: `bytes` of '[' then ']', half and half.
inline std::string Nested(std::size_t bytes) { return std::string(bytes / 2, '[') + std::string(bytes / 2, ']'); }

// A root array of arrays nested `depth` deep, side by side: about `bytes` in all.
inline std::string NestedSideBySide(std::size_t depth, std::size_t bytes)
{
    return Repeated("[", std::string(depth, '[') + std::string(depth, ']'), "]", bytes);
}

inline constexpr const char* kSearchHead = R"({"status":"Success","Fault":[)";
inline constexpr const char* kModelHead =
    R"({"status":"Success","seisact_model":{"geom_num":1,"avract":"","newact":"","t30p":"","t50p":"","magu":""},"features":[)";
// The least a model's segment can be: its four corners and its seven properties, all empty.
inline constexpr const char* kLeastSegment =
    R"({"geometry":{"type":"Polygon","coordinates":[[[0,0],[0,0],[0,0],[0,0]]]},"properties":{"lon":"","lat":"","dep":"","len":"","wid":"","str":"","dip":""}})";

// The texts of a ranking's fault besides its name; all empty unless given.
struct SHostileFaultTexts {
    std::string Rank, Code, Group, Magnitude, Intensity, Probability;
};

// A ranking's fault named `name`, with `texts` for the rest (the same probability in all four).
inline std::string SearchFault(const std::string& name, const SHostileFaultTexts& texts = {})
{
    const std::string& p = texts.Probability;
    return R"({"rank":")" + texts.Rank + R"(","ltecode":")" + texts.Code + R"(","ltename":")" + name +
           R"(","eqgroup":")" + texts.Group + R"(","magnitude":")" + texts.Magnitude + R"(","ijma":")" +
           texts.Intensity + R"(","i45_ps":")" + p + R"(","i50_ps":")" + p + R"(","i55_ps":")" + p +
           R"(","i60_ps":")" + p + R"("})";
}

// A name of characters CP932 lacks (U+1F600, four bytes each), at least `bytes` long.
inline std::string NameCp932Lacks(std::size_t bytes)
{
    std::string name;
    name.reserve(bytes + 4);
    while (name.size() < bytes) name += "\xF0\x9F\x98\x80";
    return name;
}

// A ranking as long as one may be: kMaxSearchAnswerFaults copies of `fault`.
inline std::string FullRanking(const std::string& fault)
{
    return Repeated(kSearchHead, fault, "]}",
                    std::strlen(kSearchHead) + kMaxSearchAnswerFaults * (fault.size() + 1) + 2);
}

}  // namespace zentrel_test
