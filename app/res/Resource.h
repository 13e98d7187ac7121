/*
 * Names the number of each resource and command listed here: menus and toolbars, strings, dialog
 * templates, bitmaps, controls and commands. The tables in Bitmaps.cpp, Menus.cpp, Strings.cpp and
 * DialogTemplates.cpp are keyed by these numbers. The view commands are taken from ViewCommands.h
 * so that the menu and the controller agree on one number for each. A number is unique only within
 * one kind of lookup, so the same value can name different things in different tables.
 */
#pragma once
// Resource and command ids: they keep their numbers in the logic and in the
// workspace file (wx meets them through Platform::ToWxId).

#include "controller/ViewCommands.h"

// Menus, toolbars, accelerators, icons.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_FILEOPEN_TOOLBAR = 212;
// Shares 128 with IDR_MAINFRAME without clashing, because ResourceBitmap looks up icon ids while
// ToolbarBitmap and ToolbarButtons look up toolbar ids.
constexpr int IDI_MAINFRAME = 128;

// Strings.
constexpr int IDS_APP_TITLE = 128;
constexpr int IDS_AFX_TITLE = 57344;
constexpr int IDS_READY = 57345;
// The texts of the menu bar's drop-down buttons, read through LoadResourceString by
// CMenuPopup::stringId.
constexpr int IDS_MENU_FILE = 301;
constexpr int IDS_MENU_TRADING = 302;

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_ABOUTBOX_WIDE = 200;
constexpr int IDD_SETTINGS_CONNECTION = 204;
constexpr int IDD_CONNECTION = 205;
constexpr int IDD_SETTINGS_PROXY = 206;
constexpr int IDD_FILEOPEN = 207;
constexpr int IDD_ORDER_ENTRY = 208;
constexpr int IDD_COLUMNS = 209;
constexpr int IDD_FILTER = 210;
constexpr int IDD_INSTRUMENT_PICKER = 211;
constexpr int IDD_PROGRESS = 214;
constexpr int IDD_CAPTIONBAR = 215;
constexpr int IDD_INSTRUMENTS = 216;
constexpr int IDD_SETTINGS_SECURITY = 232;
constexpr int IDD_SETTINGS_GENERAL = 237;

// Controls without an id of their own.
constexpr int IDC_STATIC = 0xFFFF;

// Commands of menu 128 and toolbar 128.
constexpr int ID_FILE_SETTINGS = 32771;
constexpr int ID_FILE_CONNECT = 32772;
// Aliases of the controller's view commands, so a menu choice reaches the controller with the
// number it already knows.
constexpr int ID_QUOTES = kQuotesCommand;
constexpr int ID_ORDERBOOK = kOrderBookCommand;
constexpr int ID_CHART = kChartCommand;
constexpr int ID_PORTFOLIO = kPortfolioCommand;
constexpr int ID_TRADES = kTradesCommand;
constexpr int ID_ORDERS = kOrdersCommand;
constexpr int ID_STOPLOSSES = kStopLossesCommand;
constexpr int ID_TAKEPROFITS = kTakeProfitsCommand;
constexpr int ID_MARGIN = kMarginCommand;
constexpr int ID_NEW_ORDER = kOrderEntryCommand;
constexpr int ID_TOOLBAR_UNUSED = 32798;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;

// Commands of the file-open toolbar 212.
constexpr int ID_FILEOPEN_BOTH = 32773;
constexpr int ID_FILEOPEN_FOLDERS = 32774;
constexpr int ID_FILEOPEN_OK = 32775;
constexpr int ID_FILEOPEN_CANCEL = 32776;
constexpr int ID_FILEOPEN_FILES = 59410;

// Caption bar bitmaps: normal "v", "<", ">", "x", then the same pressed.
constexpr int IDB_CAPTION_FIRST = 217;
// The pressed image of caption button k is IDB_CAPTION_PRESSED_FIRST + k; for "x", k is 3, giving
// 220 normal and 224 pressed.
constexpr int IDB_CAPTION_PRESSED_FIRST = 221;
// Chart zoom buttons: "+", "-", "A", then the same pressed.
constexpr int IDB_CHART_ZOOM_IN = 226;
constexpr int IDB_CHART_ZOOM_OUT = 227;
constexpr int IDB_CHART_SHOW_ALL = 228;
// Each pressed image is its normal one plus 3; for example, zoom in goes from 226 to 229.
constexpr int IDB_CHART_ZOOM_IN_PRESSED = 229;
constexpr int IDB_CHART_ZOOM_OUT_PRESSED = 230;
constexpr int IDB_CHART_SHOW_ALL_PRESSED = 231;

// Controls.
constexpr int IDC_PORT = 1001;
constexpr int IDC_AUTOCONNECT = 1002;
constexpr int IDC_FOLDER_TREE = 1003;
constexpr int IDC_FILE_LIST = 1004;
constexpr int IDC_SAVE_PASSWORD = 1005;
constexpr int IDC_PROXY_AUTH = 1006;
constexpr int IDC_PROXY_TYPE = 1007;
constexpr int IDC_ADDRESS = 1008;
constexpr int IDC_USER = 1009;
constexpr int IDC_PASSWORD = 1010;
constexpr int IDC_PROXY_USER_LABEL = 1011;
constexpr int IDC_PROXY_PASSWORD_LABEL = 1012;
constexpr int IDC_PROXY_ADDRESS_LABEL = 1013;
constexpr int IDC_PROXY_PORT_LABEL = 1014;
// The order form's controls.
constexpr int IDC_ORDER_KIND = 1015;
constexpr int IDC_ORDER_CONDITIONAL = 1016;
constexpr int IDC_ORDER_EXPIRES = 1017;
constexpr int IDC_ORDER_EXPIRY = 1018;
constexpr int IDC_CONDITION_MARKET = 1019;
constexpr int IDC_CONDITION_INSTRUMENT = 1020;
constexpr int IDC_CONDITION_PRICE = 1021;
constexpr int IDC_PULLBACK = 1022;
constexpr int IDC_ORDER_PRICE = 1023;
constexpr int IDC_ORDER_QUANTITY = 1024;
constexpr int IDC_ORDER_MARKET = 1025;
constexpr int IDC_ORDER_INSTRUMENT = 1026;
constexpr int IDC_ORDER_CLIENT = 1027;
constexpr int IDC_ORDER_ACCOUNT = 1028;
constexpr int IDC_ORDER_BUY = 1029;
constexpr int IDC_ORDER_SELL = 1030;
constexpr int IDC_CONDITION_PRICE_LABEL = 1031;
constexpr int IDC_PULLBACK_LABEL = 1032;
constexpr int IDC_ORDER_PRICE_LABEL = 1033;
constexpr int IDC_ORDER_QUANTITY_LABEL = 1034;
constexpr int IDC_ORDER_GROUP = 1035;
// The order form's keypad: "1" to "9", "0", "." and "<-".
constexpr int IDC_KEYPAD_FIRST = 1063;
// An inclusive range of 12 ids, 1074 - 1063 + 1, matching the 12 keys listed above.
constexpr int IDC_KEYPAD_LAST = 1074;
constexpr int IDC_CAPTION_CLOSE = 1039;
constexpr int IDC_CAPTION_NEXT = 1041;
constexpr int IDC_CAPTION_PREVIOUS = 1042;
constexpr int IDC_CAPTION_CHOOSE = 1043;
constexpr int IDC_ROTATION = 1049;
constexpr int IDC_CAPTION_TITLE = 1051;
// 1051 also names the caption bar's title; the two controls sit in different dialogs, so an id
// identifies a control only together with its dialog.
constexpr int IDC_PROGRESS_TEXT = 1051;
constexpr int IDC_PROGRESS_AMOUNT = 1052;
// 1063 equals IDC_KEYPAD_FIRST; the about box and the order form are separate dialogs.
constexpr int IDC_ABOUT_ICON = 1063;
constexpr int IDC_ABOUT_VERSION = 1078;
constexpr int IDC_SECURITY_TYPE = 1079;
constexpr int IDC_KEY_STORE = 1081;
constexpr int IDC_OWN_KEY = 1082;
constexpr int IDC_SERVER_KEY = 1083;
constexpr int IDC_BROWSE = 1084;
constexpr int IDC_KEY_STORE_LABEL = 1085;
constexpr int IDC_OWN_KEY_LABEL = 1086;
constexpr int IDC_SERVER_KEY_LABEL = 1087;
constexpr int IDC_CONFIGURE = 1090;
// Columns, filter and instrument dialogs.
constexpr int IDC_PICKER_MARKET = 1019;
constexpr int IDC_INSTRUMENT_LIST = 1037;
constexpr int IDC_INSTRUMENT_ADD = 1040;
constexpr int IDC_COLUMN_LIST = 1041;
constexpr int IDC_FILTER_LIST = 1041;
// 1041 here names three controls of three dialogs, and it is also the caption bar's next button.
constexpr int IDC_INSTRUMENT_REMOVE = 1041;
constexpr int IDC_COLUMN_UP = 1042;
constexpr int IDC_FILTER_RESET = 1043;
constexpr int IDC_COLUMN_DOWN = 1044;
constexpr int IDC_COLUMN_BOTTOM = 1045;
constexpr int IDC_COLUMN_TOP = 1046;
constexpr int IDC_FILTER_COUNT = 1047;
constexpr int IDC_PICKER_SELECT_ALL = 1075;
constexpr int IDC_PICKER_LIST = 1076;

// The dialogs' own buttons.
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;
