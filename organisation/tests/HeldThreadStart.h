#pragma once

// Holds the next thread that the thread making the object starts: the thread
// is made, but runs nothing of its own until Release (or the object's end),
// so a test shows what a thread meets when it runs only after what its
// starter did next. Should the test never let it go, the hold ends by itself
// after a bound far beyond any sound wait. Every other thread of the process
// starts as ever. One object at a time; test code only.
class CHeldThreadStart
{
public:
    CHeldThreadStart();
    ~CHeldThreadStart();
    CHeldThreadStart(const CHeldThreadStart&) = delete;
    CHeldThreadStart& operator=(const CHeldThreadStart&) = delete;

    // Whether a thread was started since and is held now.
    bool Holds() const;
    void Release();
};
