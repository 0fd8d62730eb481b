#pragma once

// Asks the registered callback whether the splash may close (true without a callback).
bool SplashCloseRequested();
