/*
 * Turns face detection on and off for one pane and checks the events that come back. Ask posts the
 * start, the answer and the face events return together, and each face's picture is loaded from
 * disk and measured against the size its event tells.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/LogicCodes.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class DorvanFaces : public DorvanFixture
{
protected:
    void TearDown() override
    {
        // The error_code form reports a failed removal without throwing, so the base TearDown
        // still runs when the folder cannot be removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        DorvanFixture::TearDown();
    }

    static tagLogicMsg FaceRequest(int code)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.arg1 = 77;
        request.arg2 = 1;
        request.SetDeviceId("D1");
        return request;
    }

    // Of this process only: other test processes run side by side.
    std::string m_folder = testing::TempDir() + "dorvan_faces_" + std::to_string(::getpid());
};

TEST_F(DorvanFaces, StartingAnswersTheStreamAndFacesWhosePicturesItWrote)
{
    Login();
    m_dorvan->SetAdminPath(m_folder.c_str());
    const std::vector<tagLogicMsg> events = Ask(FaceRequest(DORVAN_FACE_DETECT_ON));
    EXPECT_EQ(m_dorvan->IsFaceDetectOn("D1", 1, 77), 1);
    EXPECT_EQ(m_dorvan->IsFaceDetectOn("D1", 1, 78), 0) << "another pane";
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, DORVAN_FACE_DETECT_ON);
    EXPECT_EQ(events[0].arg1, 0);
    EXPECT_EQ(events[0].arg2, 1);
    // The pane travels as arg1 in the request but comes back at offset 40; arg1 is 0 in the
    // events.
    EXPECT_EQ(events[0].GetInt(40), 77);
    EXPECT_EQ(events[0].GetDeviceId(), "D1");
    for (size_t i = 1; i < events.size(); ++i) {
        const tagLogicMsg& face = events[i];
        EXPECT_EQ(face.code, DORVAN_FACE_FOUND);
        EXPECT_EQ(face.arg1, 0);
        EXPECT_EQ(face.GetInt(40), 77) << "the stream the start named";
        const std::string path = face.GetPathText();
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(path.rfind(m_folder + "/FacePic/D1_1_", 0), 0u) << path;
        // An image that cannot be loaded has width and height 0, so a missing file shows up as a
        // wrong size.
        QImage picture(QString::fromStdString(path));
        EXPECT_EQ(picture.width(), face.GetInt(16));
        EXPECT_EQ(picture.height(), face.GetInt(20));
    }

    const std::vector<tagLogicMsg> stopped = Ask(FaceRequest(DORVAN_FACE_DETECT_OFF));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(m_dorvan->IsFaceDetectOn("D1", 1, 77), 0);
    EXPECT_EQ(stopped[0].code, DORVAN_FACE_DETECT_OFF);
    EXPECT_EQ(stopped[0].arg1, 0);
}

} // namespace
