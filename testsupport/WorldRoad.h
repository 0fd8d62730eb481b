#pragma once

// Helpers of the tests that take a road whole on the simulated platform: the
// device service answers and the program's event window routes its events,
// and what a report list then shows is read back.

#include <memory>

class CCommonData;
class CListCtrl;
class CSimWorld;

// The world the program ships (res/sim/world.xml), loaded for a test; a
// load that fails fails the test.
std::shared_ptr<CSimWorld> ShippedWorld();

// Lets the device service answer all that is queued, then routes its events.
void AnswerAndRoute(CCommonData& context);
// Routes the alarm engine's report that the arming changed (1538).
void RouteArmingChanged(CCommonData& context);
// The image of a cell of a report list.
int ListCellImage(CListCtrl& list, int row, int column);
