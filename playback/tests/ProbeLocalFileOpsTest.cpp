/*
 * Exercises the local-file helpers: which kinds permit a snapshot, how its name is derived, which
 * neighbouring files a deletion removes and when a conversion to AVI is refused. The deletion and
 * conversion tests share a fixture whose test folder is also the single root passed to
 * DeleteLocalFile. They create small files there, make the call, then compare both the returned
 * value and what is left on disk, because a false result can still come with a deleted file.
 */
#include "playback/LocalAviConverter.h"
#include "playback/LocalFileOps.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Snapshot names, deletion with companion tracks and the "To AVI" refusals.

namespace {

namespace fs = std::filesystem;

// Cuts each character down to one byte, which keeps the ASCII names used here intact but would
// garble wider characters.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

void Touch(const fs::path& path, size_t bytes = 10)
{
    // Opening the stream already creates the file, so a count of 0 leaves an existing, empty one.
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

TEST(ProbeLocalFileOps, SnapshotKinds)
{
    for (int kind : {1, 2, 8, 9, 11, 12})
        EXPECT_TRUE(LocalSnapshotAllowed(kind)) << kind;
    for (int kind : {0, 3, 4, 10, 5, 13})
        EXPECT_FALSE(LocalSnapshotAllowed(kind)) << kind;
}

TEST(ProbeLocalFileOps, SnapshotNameKeepsTheRecordingsFieldsUpToItsLastUnderscore)
{
    const CTime at(2026, 3, 29, 10, 30, 15);
    // The text after the last underscore, 20260329100000, gives way to the time of day from the
    // second argument: 10:30:15 becomes 103015, without the date.
    EXPECT_EQ(Narrow(LocalSnapshotName(L"/rec/admin/20260329/HQ(1)_Gate(D1)_Gate 2(2)_20260329100000.dav", at)),
              "HQ(1)_Gate(D1)_Gate 2(2)_103015.bmp");
    EXPECT_EQ(Narrow(LocalSnapshotName(L"/rec/nounderscore.dav", at)), "") << "no \"_\" in the name";
    EXPECT_EQ(Narrow(LocalSnapshotName(L"/rec/_leading.dav", at)), "") << "\"_\" as the first character";
}

class ProbeLocalDelete : public testing::Test
{
protected:
    fs::path P(const char* name) const { return folder.Path() / name; }
    CString W(const char* name) const { return CString(P(name).string().c_str()); }
    std::vector<CString> Roots() const { return {folder.Folder()}; }
    CTestFolder folder{"probe_lfdelete"};
};

TEST_F(ProbeLocalDelete, VoiceTalkRecordingTakesBothTracksAlong)
{
    Touch(P("talk.dat"));
    Touch(P("talk.src"));
    Touch(P("talk.des"));
    // Has a companion's extension but another base name, so it must survive.
    Touch(P("other.src"));
    EXPECT_TRUE(DeleteLocalFile(W("talk.dat"), Roots()));
    EXPECT_FALSE(fs::exists(P("talk.dat")));
    EXPECT_FALSE(fs::exists(P("talk.src")));
    EXPECT_FALSE(fs::exists(P("talk.des")));
    EXPECT_TRUE(fs::exists(P("other.src")));
}

TEST_F(ProbeLocalDelete, TrackFilesTakeEachOtherAndTheCompanionCounts)
{
    Touch(P("a.src"));
    Touch(P("a.des"));
    Touch(P("a.dat"));
    EXPECT_TRUE(DeleteLocalFile(W("a.src"), Roots()));
    EXPECT_FALSE(fs::exists(P("a.des")));
    EXPECT_TRUE(fs::exists(P("a.dat"))) << "a track does not take the recording";

    Touch(P("b.des"));
    EXPECT_FALSE(DeleteLocalFile(W("b.des"), Roots())) << "the missing \".src\" sets the result";
    EXPECT_FALSE(fs::exists(P("b.des")));
}

TEST_F(ProbeLocalDelete, ExtensionsCompareCaseSensitively)
{
    Touch(P("c.DAT"));
    Touch(P("c.src"));
    EXPECT_TRUE(DeleteLocalFile(W("c.DAT"), Roots()));
    EXPECT_TRUE(fs::exists(P("c.src"))) << "\".DAT\" is any other extension";
    EXPECT_FALSE(DeleteLocalFile(W("gone.dav"), Roots()));
}

TEST_F(ProbeLocalDelete, ToAviRefusesOtherFilesAndAnEmptyDad)
{
    Touch(P("rec.dav"));
    // With no content, the .dad name gets past the AVI_NOT_DAD answer and Begin ends in AVI_FAILED
    // instead.
    Touch(P("empty.dad"), 0);
    // The page holds the module while it lives; here the test does.
    CKavoMPlayer::Instance(true);
    CLocalAviConverter converter;
    int kind = 8;
    EXPECT_EQ(converter.Begin(W("rec.dav"), kind), CLocalAviConverter::AVI_NOT_DAD);
    EXPECT_FALSE(converter.Busy());
    EXPECT_EQ(converter.Begin(W("empty.dad"), kind), CLocalAviConverter::AVI_FAILED);
    EXPECT_FALSE(converter.Busy());
    EXPECT_FALSE(fs::exists(P("empty.avi")));
    // Pairs with Instance(true) above; the EXPECT checks don't leave the test on a mismatch, so
    // this call is still reached.
    CKavoMPlayer::unInstance();
}

} // namespace
