/*
 * Small steps that tests chain: load the world, let the service answer and the window route, then
 * read a list cell. The messages go through m_msgWnd's queue, and each routing helper drains it
 * before returning.
 */
#include "testsupport/WorldRoad.h"

#include "core/context/CommonData.h"
#include "testsupport/TestContext.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/win/ListCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

std::shared_ptr<CSimWorld> ShippedWorld()
{
    auto world = std::make_shared<CSimWorld>();
    std::string error;
    // EXPECT_TRUE records a failed load but does not stop here, so the caller still gets a
    // non-null world.
    EXPECT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
    return world;
}

void AnswerAndRoute(CCommonData& context)
{
    // The service must answer first: draining earlier would miss the events those answers queue.
    DorvanRunPending(StandIn(context));
    context.m_msgWnd.DrainQueue();
}

void RouteArmingChanged(CCommonData& context)
{
    tagLogicMsg report = MakeLogicMsg(DORVAN_ALARM_STATES_CHANGED);
    context.m_msgWnd.PushMessage(&report);
    context.m_msgWnd.DrainQueue();
}

int ListCellImage(CListCtrl& list, int row, int column)
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    list.GetItem(&item);
    return item.iImage;
}
