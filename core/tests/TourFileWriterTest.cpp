// The end of the request door's tour file writer while the disk holds the
// write under way: the end waits for it within its bound, on the layer's
// clock; past it the write is given up, so the disk that lets it go after
// the end finds it put nowhere: the file is as it was, no temporary file is
// left, and the write asked after it is never started.

#include "core/context/TourFileWriter.h"

#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Clock.h"
#include "platform/win/RegularFile.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

class TourFileWriterEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kavo::CAtomicFile::Write(m_tour, "the tour the VMS runs"));
        m_disk.HoldFlushOf(m_tour);
        m_writer->Write(CTourFileWriter::tagWrite{"9001", 7, m_tour.string(), "the tour without 2001"});
        m_writer->Write(CTourFileWriter::tagWrite{"9002", 8, m_other.string(), "another tour"});
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return m_disk.Holding(); }));
    }

    std::string Text(const std::filesystem::path& file)
    {
        std::string text;
        return kavo::ReadRegularFile(file, text, 1 << 16) ? text : std::string("(none)");
    }

    // A temporary file of a write still lies beside the tour.
    bool TemporaryLeft()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            if (entry.path().filename().string().find(".tmp") != std::string::npos)
                return true;
        return false;
    }

    kavo::CFrozenClock m_clock;
    CTestFolder m_folder{"tour_file_writer"};
    const std::filesystem::path m_tour = m_folder.Path() / "__192.168.1.3_vmsplan.kVms";
    const std::filesystem::path m_other = m_folder.Path() / "__192.168.4.3_vmsplan.kVms";
    kavo::test::CTestDisk m_disk;
    std::unique_ptr<CTourFileWriter> m_writer = std::make_unique<CTourFileWriter>();
};

} // namespace

// The disk lets the write go past the end's bound: the end went on without
// it, and the tour file is still the one the VMS runs.
TEST_F(TourFileWriterEnd, AWriteTheDiskHoldsPastTheBoundIsGivenUp)
{
    // The layer's clock goes on while the end waits.
    std::atomic<bool> ended{false};
    std::thread clock([&] {
        while (!ended.load()) {
            kavo::CClock::Advance(CTourFileWriter::kEndBoundMs / 4);
            std::this_thread::yield();
        }
    });
    m_writer.reset();
    ended = true;
    clock.join();
    EXPECT_TRUE(m_disk.Holding()) << "the end went on while the disk held the write";

    m_disk.LetGo();
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return !TemporaryLeft(); }));
    EXPECT_EQ(Text(m_tour), "the tour the VMS runs");
    EXPECT_FALSE(std::filesystem::exists(m_other));
}

// The disk lets the write go within the bound (the layer's clock stands
// still): the end waited for it, and the file is on the disk.
TEST_F(TourFileWriterEnd, AWriteTheDiskLetsGoWithinTheBoundIsWaitedFor)
{
    std::thread end([&] { m_writer.reset(); });
    m_disk.LetGo();
    end.join();

    EXPECT_EQ(Text(m_tour), "the tour without 2001");
    EXPECT_FALSE(TemporaryLeft());
}
