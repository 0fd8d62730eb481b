#pragma once

// The start-up splash of the default skin: the picture shown while the
// program loads (one with Chinese, one with English words) and the three
// pieces of its progress bar, written to the folder "LoginWait".

#include <QImage>

// The splash picture; chinese picks the Chinese words.
QImage DrawSplashPicture(bool chinese);
// A piece of the progress bar: "left", "mid" or "right".
QImage DrawProgressPiece(const QString& piece);
