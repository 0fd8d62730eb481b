// A file dialog's filter as the program writes it, as the toolkit's dialog
// shows it: each name once with its patterns, never the patterns twice.

#include "platform/win/detail/FileFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, NamesShowTheirPatternsOnce)
{
    const struct
    {
        const wchar_t* windows;
        const char* qt;
    } cases[] = {
        // The plan files' filter: the name already shows its pattern.
        {L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|", "XML Files (*.kplan);;All Files(*.*)"},
        {L"Text|*.txt|All|*.*||", "Text (*.txt);;All (*.*)"},
        {L"Pictures (*.bmp;*.jpg)|*.bmp;*.jpg||", "Pictures (*.bmp *.jpg)"},
        {L"WMA Files (*.WAV) | *.WAV;*.wav|", "WMA Files (*.WAV *.wav)"},
        // A name whose brackets say something else keeps them and gets the patterns.
        {L"Video (old)|*.avi||", "Video (old) (*.avi)"},
        {L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kavo::win::QtFileFilter(CString(c.windows)).toStdString(), c.qt) << c.qt;
}

} // namespace
