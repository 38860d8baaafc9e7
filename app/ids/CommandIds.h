#pragma once
// One number space for window ids of dialog controls and command ids of menu
// items and tools. Dialog controls (10000-10027) are looked up only inside
// their own dialog, which is why 10009 can be both the request command and the
// request dialog's e-mail field.
#include <wx/defs.h>

enum TervaloId : int {
    // The framework's standard ids, named here so the tables read as numbers.
    ID_NEW = wxID_NEW,                     // 5002
    ID_QUIT = wxID_EXIT,                   // 5006
    ID_PRINT = wxID_PRINT,                 // 5010
    ID_PRINT_SETUP = wxID_PRINT_SETUP,     // 5011
    ID_PREVIEW = wxID_PREVIEW,             // 5013
    ID_ABOUT = wxID_ABOUT,                 // 5014
    ID_HELP_CONTENTS = wxID_HELP_CONTENTS, // 5015
    ID_FILE1 = wxID_FILE1,                 // 5051 .. 5059: the file history rows
    ID_FILE9 = wxID_FILE9,
    ID_DLG_OK = wxID_OK,         // 5100
    ID_DLG_CANCEL = wxID_CANCEL, // 5101

    ID_FRAME_TICK = 6001, // update event sent by the ticker to the main frame
    ID_VIEW_TICK = 6002,  // update event passed on to the current view
    ID_GRIB_COMBO = 6003, // record combo box in a chart window's toolbar

    // Dialog controls.
    ID_TZ_CHECK = 10000,
    ID_TZ_DISPLAY = 10001,
    ID_STATIC_TEXT = 10002,
    ID_REQ_FILE_TYPE = 10003, // also the port choice of the source dialog
    ID_REQ_RADIUS = 10004,
    ID_REQ_WIND = 10005,
    ID_REQ_WAVES = 10006,
    ID_REQ_PRESSURE = 10007,
    ID_REQ_PRECIP = 10008,
    ID_REQ_EMAIL = 10009, // same number as ID_REQUEST_GRIB
    ID_REQ_SMTP = 10010,
    ID_REQ_SMTP_PORT = 10011, // also the TCP port of the source dialog
    ID_REQ_USER = 10012,
    ID_REQ_PASSWORD = 10013,
    ID_REQ_LOCAL_HOST = 10014,
    ID_SRC_HOST = 10015,
    ID_REQ_ROBOT = 10016,
    ID_ABOUT_PICTURE = 10018,
    ID_COG_SPEED = 10019,
    ID_COG_COURSE = 10020,
    ID_AIS_LIST = 10021,
    ID_REPORT_LABEL = 10022,
    ID_REPORT_PRINT = 10023,
    ID_REPORT_TEXT = 10024,

    // Menu, toolbar and popup commands.
    ID_REQUEST_GRIB = 10009,
    ID_MAP_RESOLUTION = 10028,
    ID_CLOSE_PICTURE = 10029,
    ID_OPEN_GRIB = 10030,
    ID_RENDER = 10032,
    ID_SOUNDINGS = 10033,
    ID_LEFT_3D = 10034,
    ID_RIGHT_3D = 10035,
    ID_SHOW_TRACK = 10036,
    ID_SHOW_KEY = 10037,
    ID_USE_AIS = 10038,
    ID_RES_LOW = 10039,
    ID_RES_MEDIUM = 10040,
    ID_RES_HIGH = 10041,
    ID_POSITION = 10042,
    ID_PLOTTER = 10043,
    ID_GPS_FIX = 10044,
    ID_COG_SOG = 10045,
    ID_NEXT_RECORD = 10046,
    ID_PREV_RECORD = 10047,
    ID_ANIMATE = 10048,
    ID_STACK = 10049,
    ID_UTC_OFFSET = 10050,
    ID_PLOT_VECTOR = 10051,
    ID_PLOT_BITMAP = 10052,
    ID_PLOT_CONTOUR = 10053,
    ID_AIS_ENABLE = 10055,
    ID_AIS_STATUS = 10056,
    ID_READ_AIS = 10057,
    ID_CLEAR_AIS = 10058,
    ID_AIS_FTP = 10059,
    ID_YOTREPS = 10060,
    ID_YOT_SUMMARY = 10061,
    ID_YOT_TRACK = 10062,
    ID_SHOW_CROSS = 10063,
    ID_SHOW_VESSEL_TRACKS = 10064,
    ID_DIVIDER = 10066,
    ID_POINTER = 10067,
    ID_ZOOM_IN = 10068,
    ID_ZOOM_OUT = 10069,
    ID_ZOOM_1X = 10070,
    ID_ZOOM_2X = 10071,
    ID_ZOOM_3X = 10072,
    ID_ZOOM_4X = 10073,
    ID_ZOOM_5X = 10074,
    ID_ZOOM_6X = 10075,
    ID_ZOOM_7X = 10076,
};

static_assert(ID_NEW == 5002 && ID_QUIT == 5006 && ID_PRINT == 5010 && ID_PRINT_SETUP == 5011 &&
                  ID_PREVIEW == 5013 && ID_ABOUT == 5014 && ID_HELP_CONTENTS == 5015 &&
                  ID_FILE1 == 5051 && ID_FILE9 == 5059 && ID_DLG_OK == 5100 &&
                  ID_DLG_CANCEL == 5101,
              "the standard ids must keep the numbers the menus and tables use");
