// The program's resource IDs, shared by C++ and the resource compiler.
#ifndef VELMOR_RESOURCE_H
#define VELMOR_RESOURCE_H

#include "../framework/afxres.h"

// Dialogs
#define IDD_ABOUTBOX 100

// Frame resources: document string, menu, accelerators, main icon
#define IDR_MAINFRAME 128

// Icons
#define IDI_ABOUT       130
#define IDI_TILE1_UP    132
#define IDI_TILE2_UP    133
#define IDI_TILE3_UP    134
#define IDI_TILE4_UP    135
#define IDI_TILE5_UP    136
#define IDI_TILE0_UP    137
#define IDI_TILE6_UP    143
#define IDI_TILE7_UP    144
#define IDI_TILE8_UP    145
#define IDI_TILE9_UP    146
#define IDI_TILE10_UP   147
#define IDI_TILE11_UP   148
#define IDI_TILE12_UP   149
#define IDI_TILE0_DOWN  150
#define IDI_TILE1_DOWN  151
#define IDI_TILE2_DOWN  152
#define IDI_TILE3_DOWN  153
#define IDI_TILE4_DOWN  154
#define IDI_TILE5_DOWN  155
#define IDI_TILE6_DOWN  156
#define IDI_TILE7_DOWN  157
#define IDI_TILE8_DOWN  158
#define IDI_TILE9_DOWN  159
#define IDI_TILE10_DOWN 160
#define IDI_TILE11_DOWN 161
#define IDI_TILE12_DOWN 162

// About box controls
#define IDC_ABOUT_ICON   130
#define IDC_ABOUT_NOTICE 3

// What assistive technology reads of the board (view/BoardAccessible.cpp)
#define IDS_ACC_BOARD       1024
#define IDS_ACC_BOARD_PLACE 1025
#define IDS_ACC_BLANK       1026
#define IDS_ACC_TILE        1027
#define IDS_ACC_PLACE_UP    1028
#define IDS_ACC_PLACE_DOWN  1029
#define IDS_ACC_SLIDE       1030
#define IDS_ACC_MOVED       1031
#define IDS_ACC_DEALT       1032
#define IDS_ACC_BLANK_AT    1033

// Commands
#define ID_SCRAMBLE     32771
#define ID_INSTRUCTIONS 32772
#define ID_PRICE        32773

#endif
