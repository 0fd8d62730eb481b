#pragma once

#include "platform/win/CString.h"
#include "playback/DownloadQueue.h"

#include <cstdint>

// Window-free texts and figures of the download page.
namespace download_rules {

// The KB still to download: the file lengths (KB, as the descriptor gives
// them) of every waiting and downloading entry, summed without overflow.
int64_t PendingKilobytes(const DownloadJobSlot& slot);
// The size part of the pending total: "%0.3fKB", "%0.3fMB" or "%0.3fGB" of
// the KB in floating point; empty for 0 and for a gigantic total.
CString PendingSizeText(int64_t kilobytes);
// The text of the pending-total box: the translated "Not Finish num:", two
// spaces and the size part; the translated "Finish" once the downloads asked
// for have all finished.
CString PendingTotalText(const DownloadJobSlot& slot);
// The type column's text of a record type byte ("All" .. "Cover"; "normal" otherwise).
const wchar_t* TypeText(int recordType);
// Status column text of a state; empty for idle.
const wchar_t* StatusText(int state);
// The source code of the source choice (item 0 device 2, item 1 centre 3) and
// the type code of the type choice (1, 2, 3, 6); -1 for no choice.
int SourceCodeOfChoice(int index);
int TypeCodeOfChoice(int index);

} // namespace download_rules
