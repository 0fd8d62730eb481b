// Resource ids of KavoVideoMonitor.rc. The numbers are fixed (windows and
// icon lists address them by number); the names are ours.

// Application
#define IDR_MAINFRAME                   128
// Strings, dialogs and icons are looked up by type as well as by number, so this string and the
// dialog IDD_ABOUTBOX can both be 100.
#define IDS_OLE_INIT_FAILED             100

// Tree and list icons: recorders, cameras and channels by state
#define IDI_RECORDER                    1005
#define IDI_RECORDER_OFFLINE            1006
#define IDI_CHANNEL                     1007
// The playing icon has no fixed distance from its idle one: 1034 against 1007 here, but 1016
// against 1015 for IDI_CHANNEL2. Code has to name the icon instead of adding an offset.
#define IDI_CHANNEL_PLAYING             1034
#define IDI_DEVICE_OFFLINE              1008
#define IDI_RECORDER_PLAYING            1009
#define IDI_DEPARTMENT                  1011
// The suffix repeats the number, so the name has to change along with the value.
#define IDI_CAMERA_1012                 1012
#define IDI_CAMERA_1013                 1013
#define IDI_CAMERA_1014                 1014
#define IDI_CHANNEL2                    1015
#define IDI_CHANNEL2_PLAYING            1016
#define IDI_CHANNEL3                    1017
#define IDI_CHANNEL3_PLAYING            1018
#define IDI_IPC                         1019
#define IDI_IPC_PLAYING                 1020
#define IDI_IDMS                        1021
#define IDI_IDMS_OFFLINE                1022
#define IDI_IDMS_ALARM                  1023
#define IDI_HOST                        1024
#define IDI_HOST_OFFLINE                1025
#define IDI_HOST_ALARM                  1026
#define IDI_ALARM_INPUT                 1027
#define IDI_IPC_OFFLINE                 1028
#define IDI_SERVER                      1029
#define IDI_SERVER_OFFLINE              1030
#define IDI_SERVER_CHANNEL              1031
#define IDI_ALARM_OUTPUT                1032
#define IDI_EMAP_1033                   1033
// The RECORDING and PLAYREC icons of a kind are neighbours, but in either order: 152 and 151 for
// IDI_IPC, 155 and 156 for IDI_CHANNEL. Adding one to 152 would give the camera's icon 153.
#define IDI_IPC_RECORDING               152
#define IDI_IPC_PLAYREC                 151
#define IDI_CHANNEL_RECORDING           155
#define IDI_CHANNEL_PLAYREC             156
#define IDI_CAMERA_RECORDING_153        153
#define IDI_CAMERA_PLAYREC_154          154
#define IDI_CHANNEL2_RECORDING          158
#define IDI_CHANNEL2_PLAYREC            159
#define IDI_CHANNEL3_RECORDING          141
#define IDI_CHANNEL3_PLAYREC            140
#define IDI_RECORDER_RECORDING          143
#define IDI_RECORDER_PLAYREC            142
#define IDI_EMAP                        144

// Alarm kinds by state
#define IDI_VIDEOLOSS_ARMED             145
// Each of the four kinds has five icons in this group, with scattered numbers: video loss uses
// 145, 150, 157, 167 and 168. Going from kind and state to an icon takes a table; arithmetic on
// the ids does not work.
#define IDI_COVER_ARMED                 146
#define IDI_EXTERNAL_ARMED              147
#define IDI_MOTION_ARMED                148
#define IDI_MOTION_DISARMED             149
#define IDI_VIDEOLOSS_ALARM             150
#define IDI_VIDEOLOSS_DISARMED          157
#define IDI_COVER_ALARM                 160
#define IDI_COVER_DISARMED              161
#define IDI_EXTERNAL_ALARM              162
#define IDI_EXTERNAL_DISARMED           163
#define IDI_MOTION_ALARM                164
#define IDI_VIDEOLOSS_ENDED             167
#define IDI_VIDEOLOSS_ARMED2            168
#define IDI_EXTERNAL_ENDED              169
#define IDI_COVER_ARMED2                170
#define IDI_MOTION_ENDED                171
#define IDI_EXTERNAL_ARMED2             172
#define IDI_COVER_ENDED                 173
#define IDI_MOTION_ARMED2               174
#define IDI_HOST_ONLINE2                190
#define IDI_HOST_OFFLINE2               191
// The order turns round between the two pairs: online comes first for the host (190, 191), offline
// first for IDMS (193, 194).
#define IDI_IDMS_OFFLINE2               193
#define IDI_IDMS_ONLINE2                194
#define IDI_ALARM                       201
#define IDI_SELECTED_MARK               210

// Favourites and history
#define IDI_FOLDER                      220
#define IDI_HISTORY                     223
#define IDI_FAVORITE                    224
#define IDI_TASK                        226
#define IDI_PLAN                        228
// The dialog numbers 219, 221 and 222 lie among the icon numbers without clashing, since templates
// and icons are separate resource types. Within one type a number can be used once.
#define IDD_USER_FAVORITE               219
#define IDD_USER_HISTORY                221
#define IDD_SEL_FAV_FOLDER              222
// The value 145 returns for controls of the history, rights, About and tree tab groups, and 1228
// for two of them. A control id has to be unique among the children of one parent, so the window
// that receives the command decides what the number means.
#define IDC_FAV_CREATE_FOLDER           145
#define IDC_FAV_RENAME                  1245
#define IDC_FAV_DELETE                  1228
#define IDC_FAVORITE_TREE               1246
#define IDC_HISTORY_TREE                1247
#define IDC_HISTORY_DELETE              145
#define IDC_HISTORY_CLEAR_ALL           1228
#define IDC_FAV_FOLDER_COMBO            1248
#define IDC_FAV_CUR_WND                 1249
#define IDC_FAV_SHOW_WND                1250
#define IDC_FAV_ALL_WND                 1251
#define IDC_FAV_NAME                    1252

// Cursors
#define IDC_MAGNIFIER                   318

// Device state list and lamp panel
#define IDD_DEVICE_STATE                146
// This id lies above 0x7FFF. Read as a signed 16-bit value, 32800 would turn into -32736, so it
// has to be kept in an unsigned type.
#define IDC_DEVICE_STATE_LIST           32800
#define IDD_DEV_STATE_SHOW              307

// Device tree panel and search dialog
#define IDD_DEVICE_TREE                 104
#define IDD_DEVICE_SEARCH               166
#define IDC_DEVICE_TREE_TAB             1003
#define IDC_DEVICE_TREE                 1004
#define IDC_SEARCH_TEXT                 1499
// The three BY ids are consecutive, as range calls such as CheckRadioButton need. Keep them
// together when renumbering.
#define IDC_SEARCH_BY_ID                1500
#define IDC_SEARCH_BY_NAME              1501
#define IDC_SEARCH_BY_IP                1502
// Also the number of the icon IDI_VIDEOLOSS_ENDED; a control id is not a resource number, so the
// two do not meet.
#define IDC_SEARCH_FIND_NEXT            167
#define IDC_SEARCH_CANCEL               1212

// Rights editor
#define IDD_LICENSED_TO                 214
#define IDC_RIGHTS_TREE                 1233
#define IDC_RIGHTS_SELECT_ALL           145

// About dialogs (the program's own and the framework-style one) and their commands
#define IDD_KAVO_ABOUT                  177
#define IDC_KAVO_ABOUT_OK               145
#define IDD_ABOUTBOX                    100
#define ID_KAVO_ABOUT                   32799
// 57664 is 0xE140, the framework's predefined id for its About command. Another value would no
// longer match the framework's own.
#define ID_APP_ABOUT                    57664

// Command and control ids by name: live-view panel, device tree panel and its menu
#define IDC_MANAGE_CLOSE_ALL            4971
#define IDC_MANAGE_MINIMIZE             4981
#define IDC_MANAGE_MAXIMIZE             4982
#define IDC_MANAGE_QUIT                 4983
#define IDC_MANAGE_LAST_RELATE          4984
#define IDC_MANAGE_ALARM_CENTRE         4988
#define IDC_MANAGE_PLAYBACK             4989
#define IDC_MANAGE_MAP                  4990
#define IDC_MANAGE_DEV_STATE            4991
#define IDC_MANAGE_TV_WALL              4992
#define IDC_MANAGE_LIGHT_ON             4993
#define IDC_MANAGE_LIGHT_OFF            4994
// Stands directly below IDC_SPLIT_1, so a range meant for the numbered layouts has to start at
// 4996.
#define IDC_SPLIT_FIRST_SCREEN          4995
// The number in the name is not the offset. Twelve ids run from 4996 to 5007, while the names go
// 1, 4, 6, 8 and so on: 5003 - 4996 = 7 is the eighth layout, IDC_SPLIT_16.
#define IDC_SPLIT_1                     4996
#define IDC_SPLIT_4                     4997
#define IDC_SPLIT_6                     4998
#define IDC_SPLIT_8                     4999
#define IDC_SPLIT_9                     5000
#define IDC_SPLIT_10                    5001
#define IDC_SPLIT_13                    5002
#define IDC_SPLIT_16                    5003
#define IDC_SPLIT_20                    5004
#define IDC_SPLIT_25                    5005
#define IDC_SPLIT_36                    5006
#define IDC_SPLIT_64                    5007
#define IDC_MANAGE_FULL_SCREEN          5009
// The six SIDE ids run from 5273 to 5278 without a gap, so one range can cover them.
#define IDC_SIDE_CHANNEL_LIST           5273
#define IDC_SIDE_PTZ_CONTROL            5274
#define IDC_SIDE_MONITOR_PROJECT        5275
#define IDC_SIDE_SETTING                5276
#define IDC_SIDE_USER_DEFINED           5277
#define IDC_SIDE_DEV_RUNNING            5278
#define IDC_MANAGE_ZOOM_MODE            5685
// The three tabs form no run (1228, 145, 1245). A range from 145 to 1245 would also catch
// unrelated ids such as IDC_TREE_SEARCH, 1096.
#define IDC_TREE_TAB_TREE               1228
#define IDC_TREE_TAB_FAVORITE           145
#define IDC_TREE_TAB_HISTORY            1245
#define IDC_TREE_SEARCH                 1096
#define IDC_TREE_SEARCH_BOX             1097
// Far below the other tree commands, which start at 32796, so a range over those misses this one.
#define ID_TREE_STOP_OUTPUT             2021
#define ID_TREE_VOICE_TALK              32796
#define ID_TREE_NO_ACTION_1             32806
#define ID_TREE_NO_ACTION_2             32808
#define ID_TREE_NO_ACTION_3             32810
#define ID_TREE_ADD_FAVORITE            32837
#define ID_TREE_GO_PLAYBACK             32842
#define ID_TREE_GO_EMAP                 32843
// TIME and REBOOT exist twice: for DEPART here, and for IPC with ids four higher.
#define ID_TREE_DEPART_TIME             32860
#define ID_TREE_DEPART_REBOOT           32861
#define ID_TREE_IPC_TIME                32864
#define ID_TREE_IPC_REBOOT              32865
#define ID_TREE_CONFIG                  32867
#define ID_TREE_LOGIN                   32870
#define ID_TREE_PLAY_BY_SUB             32876
