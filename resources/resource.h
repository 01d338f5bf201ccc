#pragma once

#define IDI_SMALL_ICON 148
