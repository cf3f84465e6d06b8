// The web's colour names: the keywords style sheets and HTML pages give colours by.
#pragma once

#include "platform/framework/Graphics.h"

// The keyword for the colour resolved to RGB ("silver", "navy"), or "#RRGGBB" when it has none. Where two
// keywords name one colour (aqua and cyan), the first in alphabetical order is the answer.
String ColorToWebColorName(TColor color);
