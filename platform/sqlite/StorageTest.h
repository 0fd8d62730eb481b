#pragma once

// Test API of the storage module; for tests only.

// Makes every write of every database file fail as on a full disk (SQLite
// itself meets the full disk, as on a real one), or write again. Files
// opened before the first call are not affected.
void SetStorageDiskFullForTest(bool full);
