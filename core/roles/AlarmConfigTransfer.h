#pragma once

// What the alarm centre's import and export commands ask of the alarm
// engine, which knows the user's alarm files.
class IAlarmConfigTransfer
{
public:
    enum ImportResult { kImportFailed = 0, kImportPacked = 1, kImportDocument = 2 };

    virtual ~IAlarmConfigTransfer() = default;
    // Writes the user's files from the chosen file: the four binary files of
    // a packed file, or the document. A refused or unwritable import leaves
    // the user's files as they were.
    virtual int ImportConfigFile(const wchar_t* chosenPath) = 0;
    // Copies the user's alarm document as it is on disk to the chosen file.
    // False when it cannot be written or there is no document; in the second
    // case the chosen file is left empty.
    virtual bool ExportConfigFile(const wchar_t* chosenPath) = 0;
    // Deletes the user's four binary files once a packed import was loaded
    // and stored in the document.
    virtual void DeleteConfigFiles() = 0;
};
