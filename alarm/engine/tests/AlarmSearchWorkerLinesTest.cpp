#include "alarm/engine/AlarmSearchWorkerLines.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Texts of the bytes the searches look for, mixed with others, of every
// length around the 16 bytes tested at a time and the 64 marked at a time.
std::string RandomText(std::mt19937& random, size_t size)
{
    static constexpr char kBytes[] = {'a', 'b', '(', ')', '/', 't', '\r', '\n', '\0', '\x80'};
    std::string text(size, ' ');
    for (char& byte : text)
        byte = kBytes[random() % sizeof(kBytes)];
    return text;
}

tagFirstField PlainFirstField(std::string_view line)
{
    tagFirstField field;
    field.end = line.find("/t");
    const std::string_view first = line.substr(0, field.end);
    field.open = first.find('(');
    field.close = first.find(')');
    return field;
}

TEST(AlarmSearchWorkerLines, ByteSearchesFindWhatAPlainSearchFinds)
{
    std::mt19937 random(64);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(random, random() % 90);
        SCOPED_TRACE(testing::PrintToString(text));
        const tagFirstField field = ScanFirstField(text);
        const tagFirstField plain = PlainFirstField(text);
        ASSERT_EQ(field.end, plain.end);
        ASSERT_EQ(field.open, plain.open);
        ASSERT_EQ(field.close, plain.close);
        ASSERT_EQ(FindFieldEnd(text), text.find("/t"));
    }
}

// The lines and their numbers as a plain walk over the text finds them.
std::vector<std::pair<std::string, int>> PlainLines(const std::string& text)
{
    std::vector<std::pair<std::string, int>> lines;
    int number = 1;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\r', at), text.find('\n', at));
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > at)
            lines.emplace_back(text.substr(at, stop - at), number);
        for (at = stop; at < text.size() && (text[at] == '\r' || text[at] == '\n'); ++at)
            number += text[at] == '\n' ? 1 : 0;
    }
    return lines;
}

std::vector<std::pair<std::string, int>> ReadLines(const std::string& text)
{
    std::istringstream in(text);
    CAlarmLineReader reader(in);
    std::vector<std::pair<std::string, int>> lines;
    EXPECT_TRUE(reader.ForEachLine([&lines](std::string_view line, int number) {
        lines.emplace_back(std::string(line), number);
        return true;
    }));
    return lines;
}

TEST(AlarmSearchWorkerLines, ReaderCutsLinesAsAPlainWalkDoes)
{
    // Short texts of the searched bytes, and texts of several reads with
    // lines of every length, some ends doubled and a line longer than a read.
    std::mt19937 random(65);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(random, random() % 200);
        ASSERT_EQ(ReadLines(text), PlainLines(text)) << testing::PrintToString(text);
    }
    for (int round = 0; round < 4; ++round) {
        std::string text;
        while (text.size() < 300000) {
            text += std::string(random() % (round == 3 ? 100000 : 150), 'x');
            text += round == 0 ? "\r\n" : (random() % 3 == 0 ? "\n\r\r\n" : "\r");
        }
        if (round == 2)
            text += "last";
        EXPECT_EQ(ReadLines(text), PlainLines(text));
    }
}

} // namespace
