#include "platform/pelmar/ConfigPages.h"

#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/detail/PageWidgets.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <map>

namespace
{

// The module's window: one page at a time. Closing it by hand reports
// notice 9; closing it for the module's own close does not.
class CConfigWindow : public QWidget
{
public:
    explicit CConfigWindow(CConfigModule& module) : m_module(module)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        new QVBoxLayout(this);
    }

    void SetPage(const QString& title, QWidget* page)
    {
        setWindowTitle(title);
        delete m_page.data();
        m_page = page;
        layout()->addWidget(page);
    }

    void CloseQuietly()
    {
        m_quiet = true;
        close();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_quiet)
            m_module.Notify(KAVO_CONFIG_NOTICE_CLOSED);
        QWidget::closeEvent(event);
    }

private:
    CConfigModule& m_module;
    QPointer<QWidget> m_page;
    bool m_quiet = false;
};

std::map<int, QPointer<CConfigWindow>>& Windows()
{
    static std::map<int, QPointer<CConfigWindow>> windows;
    return windows;
}

CConfigWindow* WindowOf(CConfigModule& module)
{
    QPointer<CConfigWindow>& window = Windows()[module.Handle()];
    if (!window)
        window = new CConfigWindow(module);
    return window;
}

} // namespace

QString PageText(const CConfigModule& module, const wchar_t* english)
{
    return QString::fromWCharArray(module.Text(english).GetString());
}

QWidget* BuildInfoPage(CConfigModule& module, const QString& title, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(title, page));
    layout->addWidget(new QLabel(PageText(module, L"Nothing to configure here on this platform."), page));
    layout->addStretch();
    return page;
}

bool ShowConfigPage(CConfigModule& module, int x, int y, int cx, int cy, int page)
{
    static const wchar_t* const titles[] = {L"Device Config", L"User Config",   L"EMap Config",
                                            L"System Config", L"RecPlan Config", L"AlarmRecPlan Config"};
    if (page < 0 || page > 5)
        return false;
    CConfigWindow* window = WindowOf(module);
    const QString title = PageText(module, titles[page]);
    QWidget* content = page == 0   ? BuildDevicePage(module, {}, window)
                       : page == 1 ? BuildUserPage(module, window)
                                   : BuildInfoPage(module, title, window);
    window->SetPage(title, content);
    window->setGeometry(x, y, cx > 0 ? cx : 800, cy > 0 ? cy : 600);
    window->show();
    window->raise();
    return true;
}

bool ShowRemoteDevicePage(CConfigModule& module, const std::string& deviceId)
{
    if (!module.World().FindDevice(deviceId))
        return false;
    CConfigWindow* window = WindowOf(module);
    window->SetPage(PageText(module, L"Device Config"), BuildDevicePage(module, deviceId, window));
    window->resize(800, 600);
    window->show();
    window->raise();
    return true;
}

void CloseConfigPages(CConfigModule& module)
{
    const auto it = Windows().find(module.Handle());
    if (it == Windows().end())
        return;
    if (it->second)
        it->second->CloseQuietly();
    Windows().erase(it);
}
