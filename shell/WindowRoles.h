#pragma once

// Which role interfaces each window class fills. A window reaches a role only
// when its class derives from the role's interface: the parts that call it
// find it with a cast of the window-table slot, so a missing base compiles
// and is silently never called. This table is checked against the classes by
// a test; a window added to the program gets its line here.

#include "core/language/ResultNotice.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/DoorNoticeTarget.h"
#include "core/roles/FavoriteTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/SaveToTaskTargets.h"
#include "liveview/ManageDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "organisation/favourites/SelFavFolderDlg.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/MainFrm.h"

#include <tuple>

// One window class (or the application object) and the roles it fills.
template <class Window, class... Roles>
struct tagWindowRoles
{
    using window = Window;
    using roles = std::tuple<Roles...>;
};

using WindowRoleTable = std::tuple<
    tagWindowRoles<CManageDlg, IManageDlgRouting, IManageDlgTreeTarget, IPaneTextTarget, IManageDlgLoginTarget,
                   IManageDlgFavoriteTarget, ISaveToTaskView, IDoorNoticeTarget>,
    tagWindowRoles<CDeviceTreeDlg, IDeviceTreeDlgRouting, IDeviceTreeLiveTarget, IDeviceTreeDlgBoard>,
    tagWindowRoles<CDeviceState, IDeviceStateRouting, IDeviceStateWatcher, IDeviceStateLiveTarget>,
    tagWindowRoles<CDevStateShowDlg, IDevStateShowDlgRouting>,
    tagWindowRoles<CUserFavoriteDlg, IDeviceStateWatcher>,
    tagWindowRoles<CUserHistoryDlg, IDeviceStateWatcher, IUserHistoryTarget>,
    tagWindowRoles<CSelFavFolderDlg, IFavFolderChooser>,
    tagWindowRoles<CMainFrame, IMainFrameTreeTarget, IMainFrameLiveTarget, IMainFrameScreenTarget>,
    tagWindowRoles<CRemoteDlg, IRemoteDlgLiveTarget>,
    tagWindowRoles<CScreenDlg, IScreenDlgBoard>,
    tagWindowRoles<CRightToolDlg, IRightToolTarget>,
    tagWindowRoles<CKavoVideoMonitorApp, ILiveViewApp, IDeviceTreeApp, ILiveStripApp>>;
