#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/ConfigPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <cstring>
#include <vector>

namespace
{

// A module on a world of one device and two users; the notices it reports
// are recorded. The pages are driven through their widgets by name.
class ConfigPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        tagSimDevice device;
        device.id = "dev-1";
        device.name = "Gate";
        device.channels.resize(2);
        m_world->SetDevice(device);
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetUser({"op", "pw", false, false, {}});
        m_module = std::make_unique<CConfigModule>(5, m_world);
        m_module->SetMsgCallback(
            [](int, int type, void*, int, void* user) { static_cast<std::vector<int>*>(user)->push_back(type); },
            &m_notices);
    }

    void TearDown() override
    {
        CloseConfigPages(*m_module);
        QApplication::processEvents();
    }

    template <class T>
    T* Find(const char* name)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                if (T* widget = top->findChild<T*>(QString::fromLatin1(name)))
                    return widget;
        return nullptr;
    }

    QWidget* Window()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->findChild<QWidget*>())
                return top;
        return nullptr;
    }

    std::shared_ptr<CSimWorld> m_world;
    std::unique_ptr<CConfigModule> m_module;
    std::vector<int> m_notices;
};

TEST_F(ConfigPagesTest, DevicePageAddsChangesAndRemovesDevices)
{
    std::vector<BYTE> offline(196, 0);
    std::memcpy(offline.data(), "dev-1", 5);
    m_module->TakeDeviceInfo(offline.data(), 1);
    ASSERT_TRUE(ShowConfigPage(*m_module, 10, 20, 800, 600, 0));
    auto* list = Find<QListWidget>("deviceList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Gate (dev-1) - Offline");

    Find<QPushButton>("deviceNew")->click();
    Find<QLineEdit>("deviceId")->setText("dev-2");
    Find<QLineEdit>("deviceName")->setText("Yard");
    Find<QLineEdit>("deviceAddress")->setText("10.0.0.7");
    Find<QSpinBox>("deviceChannels")->setValue(4);
    Find<QPushButton>("deviceSave")->click();
    const auto added = m_world->FindDevice("dev-2");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ipAddress, "10.0.0.7");
    ASSERT_EQ(added->channels.size(), 4u);
    EXPECT_EQ(added->channels[3].name, "Yard 4");
    EXPECT_EQ(list->count(), 2);

    Find<QLineEdit>("deviceName")->setText("");
    Find<QPushButton>("deviceSave")->click();
    EXPECT_EQ(m_world->FindDevice("dev-2")->name, "Yard") << "a device without a name is not stored";

    Find<QPushButton>("deviceRemove")->click();
    EXPECT_FALSE(m_world->FindDevice("dev-2"));
    EXPECT_EQ(list->count(), 1);
}

TEST_F(ConfigPagesTest, UserPageGrantsDevicesAndReportsTheLoggedInUsersRights)
{
    std::vector<BYTE> entries;
    int type;
    ASSERT_TRUE(m_module->Login("op", entries, type));
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 1));
    auto* users = Find<QListWidget>("userList");
    ASSERT_NE(users, nullptr);
    users->setCurrentRow(1);
    ASSERT_EQ(Find<QLineEdit>("userName")->text(), "op");
    Find<QListWidget>("userDevices")->item(0)->setCheckState(Qt::Checked);
    Find<QPushButton>("userSave")->click();

    const auto op = m_world->FindUser("op");
    ASSERT_EQ(op->grants.size(), 1u);
    EXPECT_EQ(op->grants[0].deviceId, "dev-1");
    EXPECT_EQ(op->password, "pw") << "the password field keeps the password";
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_USER_RIGHTS});
}

TEST_F(ConfigPagesTest, RemotePageAsksTheDeviceAndShowsItsAnswer)
{
    std::vector<BYTE> record;
    m_module->SetMsgCallback(
        [](int, int type, void* data, int size, void* user) {
            if (type == KAVO_CONFIG_NOTICE_CONFIG_INFO)
                static_cast<std::vector<BYTE>*>(user)->assign(static_cast<BYTE*>(data),
                                                              static_cast<BYTE*>(data) + size);
        },
        &record);
    ASSERT_TRUE(ShowRemoteDevicePage(*m_module, "dev-1"));
    Find<QPushButton>("deviceReadConfig")->click();
    ASSERT_EQ(record.size(), std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    ASSERT_TRUE(m_module->TakeConfigAnswer(record.data(), int(record.size())));
    EXPECT_EQ(Find<QLabel>("deviceConfigState")->text(), "Device answered: 0 (0, 0)");
}

TEST_F(ConfigPagesTest, ClosingTheWindowReportsItAndUnknownPagesAreRefused)
{
    EXPECT_FALSE(ShowConfigPage(*m_module, 0, 0, 800, 600, 6));
    EXPECT_FALSE(ShowRemoteDevicePage(*m_module, "dev-9"));
    ASSERT_TRUE(ShowRemoteDevicePage(*m_module, "dev-1"));
    EXPECT_EQ(Find<QLineEdit>("deviceName")->text(), "Gate");
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 3));
    EXPECT_EQ(Find<QListWidget>("deviceList"), nullptr) << "one page at a time";

    QWidget* window = Window();
    ASSERT_NE(window, nullptr);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_CLOSED});

    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 2));
    CloseConfigPages(*m_module);
    EXPECT_EQ(m_notices.size(), 1u) << "closing with the module reports nothing";
}

} // namespace
