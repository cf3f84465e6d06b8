// Playing metafiles read by the codecs onto a DC through this GDI.
#pragma once

#include "platform/codecs/Metafile.h"
#include "platform/win32/wingdi.h"

// Plays the records of metafile onto dc, the picture frame (an enhanced metafile's) or box (a Windows
// metafile's) mapped onto rect in dc's logical units; a reversed rect mirrors. The DC is left as it
// was: its objects, colours, modes and clip are restored after the last record. Records this player
// does not know, and records whose counts or offsets do not fit in them, are skipped. FALSE for a DC
// that is not one or an empty rect.
BOOL PlayMetafile(HDC dc, const codecs::Metafile& metafile, const RECT& rect);
// Plays a Windows metafile's records through dc's own mapping, as PlayMetaFile does: the records'
// map mode, window and viewport records change that mapping while they play. The DC is left as it was.
// FALSE for a DC that is not one or an enhanced metafile.
BOOL PlayMetafileInDCMapping(HDC dc, const codecs::Metafile& metafile);
