/*
 * Checks how preset lists and cruise configurations go to disk and come back through CPtzFiles,
 * and how CChannelTimerIds numbers channel keys. The file tests share a fixture that gives each of
 * them an empty folder of its own and removes it afterwards. Many of them compare or write raw
 * bytes beside the class under test, so that the format on disk is checked and not just that
 * saving and loading agree. Loads are judged by their result, the records read, the error text and
 * what is left in the folder.
 */
#include "liveview/CruiseConfig.h"
#include "liveview/PtzFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

} // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// the argument's type. Inside it, a failed comparison of keys would not use this text.
void PrintTo(const tagChannelKey& key, std::ostream* os)
{
    *os << key.deviceId << "/" << key.channel;
}

namespace {

class PtzFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an aborted run with the same process id may have left. The root has to exist
        // again before EnsureFolder is called on it.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_files.EnsureFolder();
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Binary mode keeps each byte as stored. A missing file reads as an empty string, so tests
    // that care check for existence separately.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and the next load sees all the bytes.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The process id keeps test processes that run side by side out of each other's folders. This
    // member must stay declared before m_files, which is built from it.
    const fs::path m_root = fs::temp_directory_path() / ("kavo_ptzfiles_" + std::to_string(::getpid()));
    CPtzFiles m_files{m_root, L"10.0.0.1", L"admin"};
    const tagChannelKey m_key{"1002", 3};
};

TEST_F(PtzFilesTest, PresetFileHoldsSortedRecordsByteForByte)
{
    tagChannelPresets list{m_key, {}};
    // The numbers go in unsorted, and the expected bytes below run 1, 7, 128. The insert puts a P
    // before the number, so 7 is named "P7".
    for (int number : {7, 1, 128})
        list.presets.emplace(number, MakePresetRecord(number, std::to_string(number).insert(0, 1, 'P')));
    ASSERT_TRUE(m_files.SavePresets(m_key, list, nullptr));
    const fs::path path = m_root / "Ptz" / "10.0.0.1_admin_1002_3.Preset";
    const std::string bytes = Read(path);
    ASSERT_EQ(bytes.size(), 3 * kPresetRecordSize);
    std::string expected;
    for (auto [number, name] : {std::pair{1, "P1"}, {7, "P7"}, {128, "P128"}}) {
        // A record is a four-byte number followed by the name at offset 4, with zeros up to its
        // full size. 128 still fits the first byte, so the other three stay zero.
        std::string one(kPresetRecordSize, '\0');
        one[0] = static_cast<char>(number);
        one.replace(4, std::char_traits<char>::length(name), name);
        expected += one;
    }
    EXPECT_EQ(bytes, expected);

    tagChannelPresets read;
    EXPECT_EQ(m_files.LoadPresets(m_key, read, nullptr), CPtzFiles::kLoaded);
    EXPECT_EQ(read.presets.size(), 3u);
    EXPECT_STREQ(read.presets.at(128).name, "P128");
}

TEST_F(PtzFilesTest, PresetListOfAnotherChannelIsNotWrittenIntoThisOne)
{
    // The list says channel 4 while the call asks for channel 3. The mismatch must be refused
    // before a file is made, not after.
    tagChannelPresets list{{"1002", 4}, {}};
    list.presets.emplace(1, MakePresetRecord(1, "Door"));
    std::string error;
    EXPECT_FALSE(m_files.SavePresets(m_key, list, &error));
    EXPECT_FALSE(fs::exists(m_files.FilePath(m_key, L".Preset")));
}

TEST_F(PtzFilesTest, PartialLastPresetRecordIsDroppedAndTheRestRead)
{
    const fs::path path = m_files.FilePath(m_key, L".Preset");
    const std::string three = EncodePresets(
        {{1, MakePresetRecord(1, "Door")}, {5, MakePresetRecord(5, "Yard")}, {12, MakePresetRecord(12, "Gate")}});
    // 35 bytes are less than one record and give nothing. One stray byte after three records
    // leaves 1, 5 and 12, and cutting the third record short leaves 1 and 5.
    const struct
    {
        std::string bytes;
        std::vector<int> numbers;
    } cases[] = {
        {std::string(35, '\x01'), {}},
        {three + std::string(1, '\x07'), {1, 5, 12}},
        {three.substr(0, 2 * kPresetRecordSize + 35), {1, 5}},
    };
    for (const auto& c : cases) {
        Write(path, c.bytes);
        tagChannelPresets read;
        std::string error;
        // A cut tail does not count as a failure: the result is still kLoaded.
        EXPECT_EQ(m_files.LoadPresets(m_key, read, &error), CPtzFiles::kLoaded) << error;
        std::vector<int> numbers;
        for (const auto& [number, record] : read.presets)
            numbers.push_back(number);
        EXPECT_EQ(numbers, c.numbers) << c.bytes.size() << " bytes";
        EXPECT_EQ(Read(path), c.bytes) << "reading leaves the file as it was";
    }
}

// A preset file is read whatever its length: a file written elsewhere with
// more records than presets exist (far more than 256) gives every sound
// record, the later of a number winning, and is neither refused nor kept aside.
TEST_F(PtzFilesTest, PresetFileOfAnyLengthIsReadWhole)
{
    const fs::path path = m_files.FilePath(m_key, L".Preset");
    std::string bytes;
    for (int round = 0; round < 40000; ++round) {
        // Numbers run from 1 to 128 again and again. Round 39936 is 312 * 128, so it is the last
        // to write number 1, and round 39935 is the last to write number 128.
        const int number = 1 + round % kMaxPresetNumber;
        const std::string name = std::string(1, 'R').append(std::to_string(round));
        bytes += EncodePresets({{number, MakePresetRecord(number, name)}});
    }
    // One byte short of a record, so this tail is dropped. The empty error text below shows that
    // dropping it is not reported as damage.
    bytes += std::string(kPresetRecordSize - 1, '\x05');
    Write(path, bytes);
    tagChannelPresets read;
    std::string error;
    EXPECT_EQ(m_files.LoadPresets(m_key, read, &error), CPtzFiles::kLoaded);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(read.presets.size(), static_cast<std::size_t>(kMaxPresetNumber));
    EXPECT_STREQ(read.presets.at(1).name, "R39936");
    EXPECT_STREQ(read.presets.at(128).name, "R39935");
    EXPECT_FALSE(fs::exists(fs::path(path.string() + ".bad")));
}

// An empty slot (number 0) is skipped; a record the program never writes
// (a wide head, an unterminated name) is skipped too, its sound neighbours
// read, the file kept aside and the damage reported.
TEST_F(PtzFilesTest, EmptySlotsAndDamagedRecordsAreSkippedKeepingTheSoundOnes)
{
    std::string bytes = EncodePresets({{3, MakePresetRecord(3, "ok")}});
    std::string zero(kPresetRecordSize, '\0');
    std::map<int, tagPresetRecord> presets;
    // A record of zeros is no damage: decoding still succeeds and only number 3 comes out.
    ASSERT_TRUE(DecodePresets(bytes + zero, presets, nullptr));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets.begin()->first, 3);

    std::string unterminated(kPresetRecordSize, 'x');
    // The head is a valid 5, so only the name can be at fault: it fills the record with no zero to
    // end it.
    unterminated[0] = 5;
    unterminated[1] = unterminated[2] = unterminated[3] = 0;
    std::string wide = EncodePresets({{6, MakePresetRecord(6, "wide")}});
    // Setting the third byte turns the head from 6 into 6 + 65536, read with the low byte first.
    // Looking at the first byte alone would take it for preset 6.
    wide[2] = 1;
    const std::string tail = EncodePresets({{9, MakePresetRecord(9, "nine")}});
    // A channel of its own: a file is kept aside once in a run.
    const tagChannelKey key{"9009", 7};
    const fs::path path = m_files.FilePath(key, L".Preset");
    const std::string damaged = bytes + unterminated + wide + tail;
    std::string error;
    // Decoding returns false and yet hands out the good records, 3 and 9, so false does not mean
    // that the map is empty.
    EXPECT_FALSE(DecodePresets(damaged, presets, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(presets.size(), 2u);
    Write(path, damaged);
    tagChannelPresets read;
    // The text from the decoding above also holds "damaged" and would satisfy the next check
    // without the load having written anything.
    error.clear();
    // The load reports kLoaded where decoding gave false, so a caller learns of the damage from
    // the error text and not from the result.
    EXPECT_EQ(m_files.LoadPresets(key, read, &error), CPtzFiles::kLoaded);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    ASSERT_EQ(read.presets.size(), 2u);
    EXPECT_STREQ(read.presets.at(3).name, "ok");
    EXPECT_STREQ(read.presets.at(9).name, "nine");
    // The damaged file is copied and not moved: the original and the ".bad" file both hold the
    // same bytes afterwards.
    EXPECT_EQ(Read(path), damaged);
    EXPECT_EQ(Read(fs::path(path.string() + ".bad")), damaged);
}

TEST_F(PtzFilesTest, CruiseFileIsExactly7168BytesAndReadsBack)
{
    CCruiseConfig config;
    config.AddCruise("Yard", 2)->AddPoint(4, 30);
    ASSERT_TRUE(m_files.SaveCruises(m_key, config, nullptr));
    const std::string bytes = Read(m_root / "Ptz" / "10.0.0.1_admin_1002_3.Cruise");
    // The file has the full size of the block however short the text is. The search below starts
    // at the first zero and must find nothing else up to the end.
    ASSERT_EQ(bytes.size(), CCruiseConfig::kXmlBufferSize);
    const std::size_t textEnd = bytes.find('\0');
    EXPECT_EQ(bytes.find_first_not_of('\0', textEnd), std::string::npos) << "zeros after the text";

    CCruiseConfig read;
    // Starts at 1 so that the 0 expected below must have been written by the load.
    int code = 1;
    EXPECT_EQ(m_files.LoadCruises(m_key, read, &code, nullptr), CPtzFiles::kLoaded);
    EXPECT_EQ(code, 0);
    ASSERT_NE(read.FindCruiseById(2), nullptr);
    EXPECT_EQ(read.FindCruiseById(2)->GetPointCount(), 1u);
}

// A missing cruise file is created empty; a file longer than its block is
// read up to its first zero byte, whatever follows, and left as it was.
TEST_F(PtzFilesTest, MissingCruiseFileIsCreatedEmptyAndALongOneIsRead)
{
    CCruiseConfig read;
    // A cruise from before must be gone after the load, even though there was no file to replace
    // it with.
    read.AddCruise("stale", 1);
    const fs::path path = m_files.FilePath(m_key, L".Cruise");
    EXPECT_EQ(m_files.LoadCruises(m_key, read, nullptr, nullptr), CPtzFiles::kMissing);
    EXPECT_EQ(read.GetCruiseCount(), 0u);
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    // The file exists now but is empty, and this still counts as missing, so creating it does not
    // change what the next load answers.
    EXPECT_EQ(m_files.LoadCruises(m_key, read, nullptr, nullptr), CPtzFiles::kMissing) << "empty, as created";

    std::string xml = "<CruiseConfig>";
    for (int id = 1; id <= 100; ++id)
        xml += "<Cruise id=\"" + std::to_string(id) + "\" name=\"C" + std::to_string(id) +
               "\" pointId=\"1\"><PrePoint id=\"1\" code=\"3\" stay=\"5\" /></Cruise>";
    xml += "</CruiseConfig>";
    ASSERT_GT(xml.size(), CCruiseConfig::kXmlBufferSize);
    // The text alone is already larger than the block, so stopping at the block's size would lose
    // cruises. The x bytes after the zeros are not XML and would spoil the parse if they were
    // read.
    const std::string big = xml + std::string(3, '\0') + std::string(200000, 'x');
    Write(path, big);
    int code = 1;
    std::string error;
    EXPECT_EQ(m_files.LoadCruises(m_key, read, &code, &error), CPtzFiles::kLoaded);
    EXPECT_EQ(code, CCruiseConfig::kOk) << error;
    EXPECT_EQ(read.GetCruiseCount(), 100u);
    EXPECT_EQ(Read(path), big);
}

TEST_F(PtzFilesTest, OutsideTextInTheNameStaysInsidePtz)
{
    // Server, user and device id each bring path separators, and two of them also bring "..". All
    // three become part of one file name.
    CPtzFiles files{m_root, L"../srv", L"a/b"};
    const fs::path path = files.FilePath({"../../dev/x", 0}, L".Preset");
    EXPECT_EQ(path.parent_path(), m_root / "Ptz");
    const std::string name = path.filename().string();
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
    // "_0.Preset" is nine characters long, so this compares the channel number and the extension
    // at the end of the name.
    EXPECT_EQ(name.substr(name.size() - 9), "_0.Preset") << "the first channel is numbered 0";
}

TEST_F(PtzFilesTest, UsersAndServersKeepSeparateFiles)
{
    // Root and key are the same throughout. Only the user differs in one case and only the server
    // in the other, so the path must depend on both.
    CPtzFiles other{m_root, L"10.0.0.1", L"guard"};
    CPtzFiles otherServer{m_root, L"10.0.0.2", L"admin"};
    EXPECT_NE(m_files.FilePath(m_key, L".Preset"), other.FilePath(m_key, L".Preset"));
    EXPECT_NE(m_files.FilePath(m_key, L".Preset"), otherServer.FilePath(m_key, L".Preset"));
}

TEST(ChannelKey, PairsThatReadAsTheSameNumberStayApart)
{
    CChannelTimerIds ids(100);
    // Written one after the other, both pairs read 10011: "100" with 11 and "1001" with 1. An id
    // made by joining the two parts would mix up their timers.
    const tagChannelKey a{"100", 11};
    const tagChannelKey b{"1001", 1};
    EXPECT_NE(a, b);
    // Ids are handed out in the order of first asking, counting up from the 100 given to the
    // constructor.
    const unsigned first = ids.IdOf(a);
    const unsigned second = ids.IdOf(b);
    EXPECT_EQ(first, 100u);
    EXPECT_EQ(second, 101u);
    EXPECT_EQ(ids.IdOf(a), first) << "a key keeps its id";
    tagChannelKey found;
    ASSERT_TRUE(ids.KeyOf(101, &found));
    EXPECT_EQ(found, b);
    // 102 would be the next id but has not been handed out, so looking it up must fail and not
    // return a key.
    EXPECT_FALSE(ids.KeyOf(102, &found));
}

} // namespace
