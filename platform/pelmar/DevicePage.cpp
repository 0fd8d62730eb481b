/*
 * Builds the device page as a Qt widget and wires it to the module. The fields travel as a
 * tagDeviceFields of plain pointers: Show writes a device into them and Read makes one from them.
 * Picking a list row loads that device from the world, and Save and Delete go through the module
 * and refill the list. Answers to Read Config come back later through the listener the page leaves
 * in the module.
 */
#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/detail/PageWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

constexpr int kMaxChannels = 64;

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

std::string U(const QLineEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

// The fields of one device; the channels keep their names, new ones are
// named after their number.
struct tagDeviceFields
{
    QLineEdit* id;
    QLineEdit* name;
    QLineEdit* type;
    QLineEdit* manufacturer;
    QLineEdit* address;
    QSpinBox* port;
    QSpinBox* channels;
};

void Show(const tagDeviceFields& f, const tagSimDevice& d)
{
    f.id->setText(Q(d.id));
    f.name->setText(Q(d.name));
    f.type->setText(Q(d.type));
    f.manufacturer->setText(Q(d.manufacturer));
    f.address->setText(Q(d.ipAddress));
    f.port->setValue(d.port);
    f.channels->setValue(int(d.channels.size()));
}

// Starts from the stored device with the typed id, so what the page does not show survives a save;
// an unknown id starts from a default device. With 2 stored channels and a count of 4, kept is 2
// and indexes 2 and 3 get the numbers 2 and 3 and names ending in 3 and 4. A smaller count cuts
// channels from the end.
tagSimDevice Read(const tagDeviceFields& f, const CSimWorld& world)
{
    tagSimDevice d = world.FindDevice(U(f.id)).value_or(tagSimDevice());
    d.id = U(f.id);
    d.name = U(f.name);
    d.type = U(f.type);
    d.manufacturer = U(f.manufacturer);
    d.ipAddress = U(f.address);
    d.port = f.port->value();
    const auto count = std::size_t(f.channels->value());
    const auto kept = d.channels.size();
    d.channels.resize(count);
    for (std::size_t i = kept; i < count; ++i)
    {
        d.channels[i].number = int(i);
        d.channels[i].name = d.name + " " + std::to_string(i + 1);
    }
    return d;
}

// Rebuilds the rows from the world and makes the row with the id in select current. That change of
// current row runs the page's handler, which loads the fields, so no separate Show is needed when
// a row matches.
void Fill(QListWidget* list, CConfigModule& module, const std::string& select)
{
    list->clear();
    for (const tagSimDevice& device : module.World().Devices())
    {
        QString text = Q(device.name + " (" + device.id + ")");
        // The answer is an optional: an empty one does not equal false, so a device nobody has
        // reported on gets no offline mark.
        if (module.IsOnline(device.id) == false)
            text += QStringLiteral(" - ") + PageText(module, L"Offline");
        auto* item = new QListWidgetItem(text, list);
        // The id must be on the item before setCurrentItem below, because the handler reads it
        // from there.
        item->setData(Qt::UserRole, Q(device.id));
        if (device.id == select)
            list->setCurrentItem(item);
    }
}

} // namespace

QWidget* BuildDevicePage(CConfigModule& module, const std::string& selectId, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("deviceList"));

    // The page owns these widgets as their parent. The lambdas below copy the struct, not the
    // widgets, and their connections name the page as context, so they end with it.
    tagDeviceFields f{new QLineEdit(page), new QLineEdit(page), new QLineEdit(page), new QLineEdit(page),
                      new QLineEdit(page), new QSpinBox(page),  new QSpinBox(page)};
    f.id->setObjectName(QStringLiteral("deviceId"));
    f.name->setObjectName(QStringLiteral("deviceName"));
    f.type->setObjectName(QStringLiteral("deviceType"));
    f.manufacturer->setObjectName(QStringLiteral("deviceMaker"));
    f.address->setObjectName(QStringLiteral("deviceAddress"));
    f.port->setObjectName(QStringLiteral("devicePort"));
    f.channels->setObjectName(QStringLiteral("deviceChannels"));
    f.id->setMaxLength(31);
    f.name->setMaxLength(63);
    f.address->setMaxLength(63);
    // Spin boxes clamp what they are given, so Read can take a port from 1 to 65535 and 0 to 64
    // channels without checks of its own.
    f.port->setRange(1, 65535);
    f.channels->setRange(0, kMaxChannels);

    auto* form = new QFormLayout;
    form->addRow(PageText(module, L"Device ID"), f.id);
    form->addRow(PageText(module, L"Device Name"), f.name);
    form->addRow(PageText(module, L"Device Type"), f.type);
    form->addRow(PageText(module, L"Manufacturer"), f.manufacturer);
    form->addRow(PageText(module, L"IP Address"), f.address);
    form->addRow(PageText(module, L"Port"), f.port);
    form->addRow(PageText(module, L"Channels"), f.channels);

    auto* save = new QPushButton(PageText(module, L"Save"), page);
    auto* remove = new QPushButton(PageText(module, L"Delete"), page);
    auto* fresh = new QPushButton(PageText(module, L"New"), page);
    save->setObjectName(QStringLiteral("deviceSave"));
    remove->setObjectName(QStringLiteral("deviceRemove"));
    fresh->setObjectName(QStringLiteral("deviceNew"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fresh);
    buttons->addWidget(save);
    buttons->addWidget(remove);

    // Remote configuration: the device is asked through the client and its
    // answer shown under the fields.
    auto* ask = new QPushButton(PageText(module, L"Read Config"), page);
    auto* answer = new QLabel(page);
    ask->setObjectName(QStringLiteral("deviceReadConfig"));
    answer->setObjectName(QStringLiteral("deviceConfigState"));

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    right->addWidget(ask);
    right->addWidget(answer);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(right, 1);

    // The item is null when the list loses its current row, as New makes it do; the fields are
    // then left to the caller.
    QObject::connect(list, &QListWidget::currentItemChanged, page, [&module, f](QListWidgetItem* item) {
        if (!item)
            return;
        if (auto device = module.World().FindDevice(item->data(Qt::UserRole).toString().toStdString()))
            Show(f, *device);
    });
    QObject::connect(fresh, &QPushButton::clicked, page, [f, list] {
        list->setCurrentItem(nullptr);
        Show(f, tagSimDevice());
    });
    QObject::connect(save, &QPushButton::clicked, page, [&module, f, list] {
        const tagSimDevice device = Read(f, module.World());
        // A refused save leaves list and fields as typed. After an accepted one the saved row is
        // made current, which reloads the fields from the world.
        if (module.SaveDevice(device))
            Fill(list, module, device.id);
    });
    QObject::connect(remove, &QPushButton::clicked, page, [&module, f, list] {
        // The id in the field decides what is deleted, not the row marked in the list.
        if (module.RemoveDevice(U(f.id)))
        {
            Fill(list, module, {});
            Show(f, tagSimDevice());
        }
    });

    QObject::connect(ask, &QPushButton::clicked, page, [&module, f, answer] {
        const std::string id = U(f.id);
        // The label remembers which device was asked last. Ask one device and then another, and a
        // late answer from the first no longer matches and is not shown.
        answer->setProperty("deviceId", Q(id));
        answer->setText(module.AskDeviceConfig(id) ? PageText(module, L"Asking the device...")
                                                   : PageText(module, L"Device is not exist"));
    });
    // The module keeps this listener and may hold it longer than the page lives. The QPointer
    // turns null when the label is destroyed, and the call then returns at once.
    module.SetAnswerListener([&module, label = QPointer<QLabel>(answer)](const std::string& id) {
        if (!label || label->property("deviceId").toString().toStdString() != id)
            return;
        const auto reply = module.ConfigAnswer(id);
        label->setText(PageText(module, L"Device answered:") +
                       QStringLiteral(" %1 (%2, %3)").arg(reply->result).arg(reply->value1).arg(reply->value2));
    });

    // Asked before the first filling, so that online states arriving during the call already show
    // in the rows. Fill in turn needs the list's handler connected above to load the selected
    // device.
    module.AskDeviceLists();
    Fill(list, module, selectId);
    if (!list->currentItem())
        Show(f, tagSimDevice());
    return page;
}
