#pragma once
// Command ids of the menus, the tool bar and the accelerators.

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_SETTING_ADJUST = 32827;
inline constexpr int ID_SETTING_FAULT_API = 32829;
inline constexpr int ID_SETTING_CLEAR_CACHE = 32839;
inline constexpr int ID_SETTING_ONLINE = 32851;
inline constexpr int ID_HELP_MANUAL = 32844;
inline constexpr int ID_HELP_SUPPORT = 32845;
inline constexpr int ID_HELP_INFO_SERVICE = 32846;
inline constexpr int ID_HELP_UPDATE = 32847;

// Number of recent projects kept.
inline constexpr int kRecentFileCount = 10;

// Commands of the work pages' context menus "値編集".
inline constexpr int ID_GRAPH_COPY = 32824;
inline constexpr int ID_ROW_INSERT = 32830;
inline constexpr int ID_ROW_APPEND = 32831;
inline constexpr int ID_ROW_DELETE = 32832;
inline constexpr int ID_CELL_CUT = 32833;
inline constexpr int ID_CELL_COPY = 32834;
inline constexpr int ID_CELL_PASTE = 32835;
