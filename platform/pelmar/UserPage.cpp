/*
 * Builds the user page out of Qt widgets and wires it to the module's world. Selecting a row loads
 * that user into the fields through Show; Save collects the fields with Read, passes the result to
 * the module and refills the list. The edited user is identified by the text in the name field,
 * not by the selected row, for saving and deleting alike. The module is captured by reference and
 * has to outlive the page.
 */
#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/detail/PageWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Plain pointers to widgets that the page owns as their Qt parent. The struct is copied into the
// button handlers, which run after BuildUserPage has returned.
struct tagUserFields
{
    QLineEdit* name;
    QLineEdit* password;
    QCheckBox* admin;
    QCheckBox* locked;
    QListWidget* devices; // checked: granted with every right and channel
};

void Show(const tagUserFields& f, const tagSimUser& user)
{
    f.name->setText(Q(user.name));
    f.password->setText(Q(user.password));
    f.admin->setChecked(user.admin);
    f.locked->setChecked(user.locked);
    for (int i = 0; i < f.devices->count(); ++i)
    {
        QListWidgetItem* item = f.devices->item(i);
        const std::string id = item->data(Qt::UserRole).toString().toStdString();
        // Only the device id counts: a grant limited to some rights or channels shows as checked
        // just like a full one.
        const bool granted = std::any_of(user.grants.begin(), user.grants.end(),
                                         [&](const tagSimGrant& g) { return g.deviceId == id; });
        item->setCheckState(granted ? Qt::Checked : Qt::Unchecked);
    }
}

// The user as edited: grants of devices that stay checked keep their rights,
// newly checked ones get every right.
tagSimUser Read(const tagUserFields& f, const CSimWorld& world)
{
    const std::string name = f.name->text().trimmed().toStdString();
    // Looks up the name as typed. A name the world does not know gives an empty user, so there are
    // no old grants to keep and each checked device gets a new one.
    const tagSimUser before = world.FindUser(name).value_or(tagSimUser());
    tagSimUser user;
    user.name = name;
    user.password = f.password->text().toStdString();
    user.admin = f.admin->isChecked();
    user.locked = f.locked->isChecked();
    for (int i = 0; i < f.devices->count(); ++i)
    {
        QListWidgetItem* item = f.devices->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const std::string id = item->data(Qt::UserRole).toString().toStdString();
        const auto kept = std::find_if(before.grants.begin(), before.grants.end(),
                                       [&](const tagSimGrant& g) { return g.deviceId == id; });
        // If the stored user has a live-only grant for device A, and A and B are checked, A's
        // grant is copied unchanged and B gets a new tagSimGrant made from its id alone. Building
        // A anew as well would widen its rights on each save.
        user.grants.push_back(kept != before.grants.end() ? *kept : tagSimGrant{id});
    }
    // Grants of things this page does not list (servers, alarm hosts) stay.
    for (const tagSimGrant& grant : before.grants)
        if (!world.FindDevice(grant.deviceId))
            user.grants.push_back(grant);
    return user;
}

// Rebuilds the rows from the world. Making the matching row current fires currentItemChanged,
// which loads that user into the fields again.
void Fill(QListWidget* list, const CSimWorld& world, const std::string& select)
{
    list->clear();
    for (const tagSimUser& user : world.Users())
    {
        // The row text is also the key with which the selection handler finds the user, so it must
        // stay the bare name.
        auto* item = new QListWidgetItem(Q(user.name), list);
        if (user.name == select)
            list->setCurrentItem(item);
    }
}

} // namespace

QWidget* BuildUserPage(CConfigModule& module, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("userList"));

    tagUserFields f{new QLineEdit(page), new QLineEdit(page), new QCheckBox(PageText(module, L"Administrator"), page),
                    new QCheckBox(PageText(module, L"Locked"), page), new QListWidget(page)};
    f.name->setObjectName(QStringLiteral("userName"));
    f.password->setObjectName(QStringLiteral("userPassword"));
    f.admin->setObjectName(QStringLiteral("userAdmin"));
    f.locked->setObjectName(QStringLiteral("userLocked"));
    f.devices->setObjectName(QStringLiteral("userDevices"));
    f.name->setMaxLength(63);
    f.password->setMaxLength(63);
    f.password->setEchoMode(QLineEdit::Password);
    for (const tagSimDevice& device : module.World().Devices())
    {
        auto* item = new QListWidgetItem(Q(device.name), f.devices);
        // The row shows the device's name, but Show and Read match grants by this id.
        item->setData(Qt::UserRole, Q(device.id));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so one is set even though
        // it is unchecked.
        item->setCheckState(Qt::Unchecked);
    }

    auto* form = new QFormLayout;
    form->addRow(PageText(module, L"User Name"), f.name);
    form->addRow(PageText(module, L"Password"), f.password);
    form->addRow(QString(), f.admin);
    form->addRow(QString(), f.locked);
    form->addRow(PageText(module, L"Devices"), f.devices);

    auto* fresh = new QPushButton(PageText(module, L"New"), page);
    auto* save = new QPushButton(PageText(module, L"Save"), page);
    auto* remove = new QPushButton(PageText(module, L"Delete"), page);
    fresh->setObjectName(QStringLiteral("userNew"));
    save->setObjectName(QStringLiteral("userSave"));
    remove->setObjectName(QStringLiteral("userRemove"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fresh);
    buttons->addWidget(save);
    buttons->addWidget(remove);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(right, 2);

    // With page as the context object the connection ends when the page is destroyed, so the
    // handler cannot run on deleted fields.
    QObject::connect(list, &QListWidget::currentItemChanged, page, [&module, f](QListWidgetItem* item) {
        // The item is null when the current row is cleared, as New does; the fields are then left
        // to the code that cleared it.
        if (!item)
            return;
        if (auto user = module.World().FindUser(item->text().toStdString()))
            Show(f, *user);
    });
    QObject::connect(fresh, &QPushButton::clicked, page, [f, list] {
        // Dropping the current row first makes a later click on the same user count as a change,
        // so its fields load again.
        list->setCurrentItem(nullptr);
        Show(f, tagSimUser());
    });
    QObject::connect(save, &QPushButton::clicked, page, [&module, f, list] {
        // A full copy, so the name is still at hand after Fill has cleared the list. When SaveUser
        // refuses it, list and fields keep what was typed.
        const tagSimUser user = Read(f, module.World());
        if (module.SaveUser(user))
            Fill(list, module.World(), user.name);
    });
    QObject::connect(remove, &QPushButton::clicked, page, [&module, f, list] {
        // Trimmed as in Read, so that Save and Delete mean the same user for the same text.
        if (module.RemoveUser(f.name->text().trimmed().toStdString()))
        {
            Fill(list, module.World(), {});
            Show(f, tagSimUser());
        }
    });

    Fill(list, module.World(), {});
    // Sets the fields and all device checks to those of a default user, so the page opens ready
    // for a new entry.
    Show(f, tagSimUser());
    return page;
}
