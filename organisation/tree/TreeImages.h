#pragma once

// Images of the organisation trees: indexes into the shared 16x16 icon list.
// Devices and channels take theirs from a table by kind and live state.

enum TreeImage : int
{
    TREE_IMAGE_ALARM_HOST = 0,
    TREE_IMAGE_IDMS = 0,
    TREE_IMAGE_DEPARTMENT = 6,
    TREE_IMAGE_SERVER_ONLINE = 17,
    TREE_IMAGE_SERVER_OFFLINE = 18,
    TREE_IMAGE_SERVER_CHANNEL = 19,
    TREE_IMAGE_ALARM_POINT = 36,
};

// Kinds of the image table: 1 device of type "IPC", 2 another device,
// 3 a channel, 4 a channel of type "2", 5 a channel of type "3".
struct tagTreeImageRow
{
    int kind;
    int online;
    int playing;   // 0 none, 1 playing, 2 the module's third state
    int recording;
    int image;
};

// The image of the first row whose kind and online match and, when online is
// not 0, whose playing and recording match too; -1 when no row matches.
int LookUpTreeImage(int kind, int online, int playing, int recording);
// Kind 1 for "IPC", 2 otherwise; a null type text gives image 1.
int GetDeviceImage(int recording, int playing, int online, const char* deviceType);
// Kind 4 for "2", 5 for "3", 3 otherwise; a null type text gives image 2.
int GetChannelImage(int recording, int playing, int online, const char* channelType);
