// Message texts of the framework, exactly as it shows them. Each is a Format pattern where it has
// arguments.
#pragma once

#include "platform/rtl/Types.h"

namespace Consts {
// One %s, filled with the text that failed to convert; the single quotes around it are part of the
// message, not of the argument.
inline constexpr const Char* SInvalidInteger = u"'%s' is not a valid integer value";
inline constexpr const Char* SInvalidFloat = u"'%s' is not a valid floating point value";
// Takes no argument, unlike the conversion messages around it, so it reads the same whatever value
// overflowed.
inline constexpr const Char* SOverflow = u"Floating point overflow";
inline constexpr const Char* SInvalidBoolean = u"'%s' is not a valid boolean value";
// The date, time and date-time parsers below raise these three through EConvertError, each with
// the rejected text as its only argument.
inline constexpr const Char* SInvalidDate = u"'%s' is not a valid date";
inline constexpr const Char* SInvalidTime = u"'%s' is not a valid time";
// EncodeDateTime also raises this one; its argument is then the fields joined by the date, time
// and decimal separators instead of a parsed text.
inline constexpr const Char* SInvalidDateTime = u"'%s' is not a valid date and time";
// EncodeDate and IncMonth raise this without an argument when the year, month or day lies outside
// the calendar.
inline constexpr const Char* SDateEncodeError = u"Invalid argument to date encode";
// EncodeTime raises this without an argument when the hour, minute, second or millisecond is past
// its range.
inline constexpr const Char* STimeEncodeError = u"Invalid argument to time encode";
// The single %s receives the format text itself, not the value being formatted.
inline constexpr const Char* SInvalidFormat = u"Format '%s' invalid or incompatible with argument";
inline constexpr const Char* SArgumentMissing = u"No argument for format '%s'";
// These three list messages take one %d, an integer: the index, capacity or count that was
// refused.
inline constexpr const Char* SListIndexError = u"List index out of bounds (%d)";
inline constexpr const Char* SListCapacityError = u"List capacity out of bounds (%d)";
inline constexpr const Char* SListCountError = u"List count out of bounds (%d)";
// No arguments: neither message names the list or the string involved.
inline constexpr const Char* SSortedListError = u"Operation not allowed on sorted list";
inline constexpr const Char* SDuplicateString = u"String list does not allow duplicates";
inline constexpr const Char* SInvalidCast = u"Invalid class typecast";
// The plain forms take only the file name and leave it unquoted; the Ex forms quote it and add a
// second %s after it, so their arguments are the name first and then the further text.
inline constexpr const Char* SFCreateError = u"Cannot create file %s";
inline constexpr const Char* SFCreateErrorEx = u"Cannot create file \"%s\". %s";
inline constexpr const Char* SFOpenError = u"Cannot open file %s";
inline constexpr const Char* SFOpenErrorEx = u"Cannot open file \"%s\". %s";
inline constexpr const Char* SFWriteErrorEx = u"Cannot write to file \"%s\". %s";
// No arguments; the stream messages name neither the stream nor the number of bytes.
inline constexpr const Char* SReadError = u"Stream read error";
inline constexpr const Char* SWriteError = u"Stream write error";
inline constexpr const Char* SMemoryStreamError = u"Out of memory while expanding memory stream";
// Takes an integer code first and then a text, which the CR LF pair puts on its own line; the two
// spaces before the word Code belong to the message.
inline constexpr const Char* SOSError = u"System Error.  Code: %d.\r\n%s";
// The argument-free counterpart of SOSError, for a failure that has no code to show.
inline constexpr const Char* SUnkOSError = u"A call to an OS function failed";
inline constexpr const Char* SDivByZero = u"Division by zero";
inline constexpr const Char* SRangeError = u"Range check error";
inline constexpr const Char* SIntOverflow = u"Integer overflow";
inline constexpr const Char* SInvalidOp = u"Invalid floating point operation";
// Each registry and INI message takes one %s, the key, value or file name; the create and INI
// messages leave it unquoted, the other three quote it.
inline constexpr const Char* SRegCreateFailed = u"Failed to create key %s";
inline constexpr const Char* SRegGetDataFailed = u"Failed to get data for '%s'";
inline constexpr const Char* SRegSetDataFailed = u"Failed to set data for '%s'";
inline constexpr const Char* SInvalidRegType = u"Invalid data type for '%s'";
inline constexpr const Char* SIniFileWriteError = u"Unable to write to %s";
// Controls and forms.
inline constexpr const Char* SParentRequired = u"Control '%s' has no parent window";
// These four control and form messages take no arguments.
inline constexpr const Char* SControlParentSetToSelf = u"A control cannot have itself as its parent";
inline constexpr const Char* SCannotDragForm = u"Cannot drag a form";
inline constexpr const Char* SCannotFocus = u"Cannot focus a disabled or invisible window";
inline constexpr const Char* SCannotShowModal = u"Cannot make a visible window modal";
// Pictures: the graphics classes and their image formats.
inline constexpr const Char* SInvalidBitmap = u"Bitmap image is not valid";
// Like SInvalidBitmap, these name the kind of picture that failed and take no arguments.
inline constexpr const Char* SInvalidIcon = u"Icon image is not valid";
inline constexpr const Char* SInvalidImage = u"Invalid image";
inline constexpr const Char* SInvalidMetafile = u"Metafile is not valid";
// The only picture message with a number: %d receives an integer error code.
inline constexpr const Char* SJPEGError = u"JPEG error #%d";
inline constexpr const Char* SNoCanvasHandle = u"Canvas does not allow drawing";
inline constexpr const Char* SInvalidPixelFormat = u"Invalid pixel format";
inline constexpr const Char* SScanLine = u"Scan line index out of range";
inline constexpr const Char* SChangeIconSize = u"Cannot change the size of an icon";
inline constexpr const Char* SChangeJPGSize = u"Cannot change the size of a JPEG image";
// The %s is the extension alone; the dot in front of it is already part of the text.
inline constexpr const Char* SUnknownExtension = u"Unknown picture file extension (.%s)";
inline constexpr const Char* SInvalidImageSize = u"Invalid image size";
// The image list messages take no arguments, so the refused index is not shown.
inline constexpr const Char* SInvalidImageList = u"Invalid ImageList";
inline constexpr const Char* SImageIndexError = u"Invalid ImageList Index";
inline constexpr const Char* SReplaceImage = u"Unable to Replace Image";
// The PNG texts take no Format arguments; adjacent string literals join into one constant at
// compile time, so each long message is a single string.
inline constexpr const Char* EPngInvalidCRCText = u"This \"Portable Network Graphics\" image is not valid "
                                                  u"because it contains invalid pieces of data (crc error)";
inline constexpr const Char* EPNGInvalidIHDRText = u"The \"Portable Network Graphics\" image could not be "
                                                   u"loaded because one of its main piece of data (ihdr) "
                                                   u"might be corrupted";
inline constexpr const Char* EPNGMissingMultipleIDATText =
    u"This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
// The CR LF pair starts a second line, and the text ends with a colon and a blank, so anything
// appended after it reads as the description.
inline constexpr const Char* EPNGZLIBErrorText =
    u"Could not decompress the image because it contains invalid compressed data.\r\n Description: ";
inline constexpr const Char* EPNGInvalidPaletteText =
    u"The \"Portable Network Graphics\" image contains an invalid palette.";
inline constexpr const Char* EPNGInvalidFileHeaderText =
    u"The file being readed is not a valid \"Portable Network Graphics\" image because it contains an "
    u"invalid "
    u"header. This file may be corruped, try obtaining it again.";
// The CR LF pair puts the parenthesised chunk name on a line of its own.
inline constexpr const Char* EPNGIHDRNotFirstText =
    u"This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is "
    u"not "
    u"the first)";
// The limit of 65535 pixels is fixed in the wording; it is not a Format argument.
inline constexpr const Char* EPNGSizeExceedsText =
    u"This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds "
    u"the "
    u"maximum size, which is 65535 pixels length.";
inline constexpr const Char* EPNGMissingPaletteText =
    u"This \"Portable Network Graphics\" could not be loaded because it uses a color table which is missing.";
inline constexpr const Char* EPNGUnknownCriticalChunkText =
    u"This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded.";
inline constexpr const Char* EPNGUnknownCompressionText =
    u"This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not "
    u"be "
    u"decoded.";
inline constexpr const Char* EPNGUnknownInterlaceText =
    u"This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.";
inline constexpr const Char* EPNGUnexpectedEndText =
    u"This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the "
    u"file.";
inline constexpr const Char* EPNGNoImageDataText =
    u"This \"Portable Network Graphics\" image contains no data.";
inline constexpr const Char* EPNGOutMemoryText = u"Some operation could not be performed because the system "
                                                 u"is out of resources. Close some windows and try "
                                                 u"again.";
inline constexpr const Char* EPNGHeaderNotPresentText =
    u"This operation is not valid because the current image contains no valid header.";
// Written without the PNG prefix of its neighbours, yet it is one of the same PNG messages and
// takes no arguments.
inline constexpr const Char* EInvalidSpec = u"The \"Portable Network Graphics\" could not be created because "
                                            u"invalid image type parameters have being "
                                            u"provided.";
// The GIF texts begin with a lower-case s and take no arguments.
inline constexpr const Char* sOutOfData = u"Premature end of data";
inline constexpr const Char* sBadSignature = u"Invalid GIF signature";
inline constexpr const Char* sBadVersion = u"Unsupported GIF version";
inline constexpr const Char* sBadBlock = u"Unknown GIF block type";
inline constexpr const Char* sInvalidData = u"Invalid GIF data";
inline constexpr const Char* sNoColorTable = u"No global or local color table defined";
inline constexpr const Char* sBadDimension = u"Invalid image dimensions";
inline constexpr const Char* sEmptyImage = u"Image is empty";
// Pictures of the rendering support, decoded through global memory and OLE or GDI+.
inline constexpr const Char* SImageAllocError = u"Could not allocate memory for image";
// Like SImageAllocError, these stream and load messages take no arguments.
inline constexpr const Char* SImageStreamError = u"Could not create image stream";
inline constexpr const Char* SImageEmptyStream = u"Empty image stream created";
inline constexpr const Char* SImageInvalidFormat = u"Could not load image. Invalid format";
inline constexpr const Char* SImageLoadError = u"Could not load image";
// The component framework: classes, components, streaming and form descriptions.
inline constexpr const Char* SAbstractError = u"Abstract Error";
// Two %s arguments, filled in the order given: the first after "a", the second after "to a".
inline constexpr const Char* SAssignError = u"Cannot assign a %s to a %s";
// The class and component messages name the offender with one %s; only SInvalidName quotes it.
inline constexpr const Char* SClassNotFound = u"Class %s not found";
inline constexpr const Char* SDuplicateClass = u"A class named %s already exists";
inline constexpr const Char* SInvalidName = u"'%s' is not a valid component name";
inline constexpr const Char* SDuplicateName = u"A component named %s already exists";
inline constexpr const Char* SInvalidStreamFormat = u"Invalid stream format";
inline constexpr const Char* SUnknownProperty = u"Property %s does not exist";
// Three %s arguments in order: the two names joined by the dot, then the error text.
inline constexpr const Char* SPropertyException = u"Error reading %s.%s: %s";
inline constexpr const Char* SInvalidPropertyValue = u"Invalid property value";
inline constexpr const Char* SInvalidPropertyPath = u"Invalid property path";
inline constexpr const Char* SReadOnlyProperty = u"Property is read-only";
inline constexpr const Char* SInvalidPropertyElement = u"Invalid property element: %s";
// The %s is quoted here, unlike in SMethodNotFound and SResNotFound.
inline constexpr const Char* SAncestorNotFound = u"Ancestor for '%s' not found";
inline constexpr const Char* SMethodNotFound = u"Method %s not found";
inline constexpr const Char* SResNotFound = u"Resource %s not found";
inline constexpr const Char* SInvalidBinary = u"Invalid binary value";
inline constexpr const Char* SInvalidString = u"Invalid string constant";
inline constexpr const Char* SIdentifierExpected = u"Identifier expected";
inline constexpr const Char* SStringExpected = u"String expected";
inline constexpr const Char* SNumberExpected = u"Number expected";
// SCharExpected quotes its %s; SSymbolExpected does not.
inline constexpr const Char* SCharExpected = u"'%s' expected";
inline constexpr const Char* SSymbolExpected = u"%s expected";
// The %s takes the message and the %d the line, so the first argument is a text and the second an
// integer.
inline constexpr const Char* SParseError = u"%s on line %d";
// Threads.
inline constexpr const Char* SThreadStartError = u"Cannot call Start on a running or suspended thread";
// Uses %x, so the thread identifier is written in hexadecimal after the literal dollar sign.
inline constexpr const Char* SCheckSynchronizeError =
    u"CheckSynchronize called from thread $%x, which is NOT the main thread";
// Assertions.
inline constexpr const Char* SAssertionFailed = u"Assertion failure";
// Three arguments: the message text, then the file name, then an integer line number.
inline constexpr const Char* SAssertError = u"%s (%s, line %d)";
// The registry watch of the theme notifier.
inline constexpr const Char* SRegMonitorOpenKey = u"Unable to open registry key ";
// Dialogs and the application.
inline constexpr const Char* SMsgDlgWarning = u"Warning";
// Captions for message dialogs: single words without arguments.
inline constexpr const Char* SMsgDlgError = u"Error";
inline constexpr const Char* SMsgDlgInformation = u"Information";
inline constexpr const Char* SMsgDlgConfirm = u"Confirm";
// Both prompt messages take no arguments; the lengths that differ are not shown.
inline constexpr const Char* SPromptArrayMismatch = u"Prompt and value arrays must be of the same length";
inline constexpr const Char* SPromptArrayEmpty = u"Prompt array must not be empty";
inline constexpr const Char* SExceptionUnknown = u"Exception of an unknown type";
inline constexpr const Char* SNoTimers = u"Not enough timers available";
// Images.
inline constexpr const Char* SImageCanvasNeedsBitmap = u"Can only modify an image if it contains a bitmap";
// The clipboard.
inline constexpr const Char* SOutOfMemory = u"Out of memory";
// The clipboard messages take no arguments, so the format that was refused is not named.
inline constexpr const Char* SCannotOpenClipboard = u"Cannot open clipboard";
inline constexpr const Char* SUnknownClipboardFormat = u"Unsupported clipboard format";
// Printers.
inline constexpr const Char* SPrinterIndexError = u"Printer index out of range";
// The printer messages take no arguments.
inline constexpr const Char* SPrinting = u"Printing in progress";
inline constexpr const Char* SNotPrinting = u"Printer is not currently printing";
inline constexpr const Char* SInvalidPrinter = u"Printer selected is not valid";
inline constexpr const Char* SNoDefaultPrinter = u"There is no default printer currently selected";
// The file dialogs' reports of a name that cannot be taken, and their captions.
inline constexpr const Char* SOpenDialogTitle = u"Open";
inline constexpr const Char* SSaveDialogTitle = u"Save As";
// The %s is the file or path name; the CR LF pairs split the message into three lines.
inline constexpr const Char* SFileNotFound = u"%s\r\nFile not found.\r\nCheck the file name and try again.";
inline constexpr const Char* SPathNotFound = u"%s\r\nPath does not exist.\r\nCheck the path and try again.";
// The %s is the name; the CR LF pair puts the question on its own line.
inline constexpr const Char* SFileExistsReplace = u"%s already exists.\r\nDo you want to replace it?";
inline constexpr const Char* SConfirmSaveAs = u"Confirm Save As";
// Scroll bars.
inline constexpr const Char* SScrollBarRange = u"Scrollbar property out of range";
// Menus and their short cuts.
inline constexpr const Char* SMenuIndexError = u"Menu index out of range";
// Menu messages without arguments.
inline constexpr const Char* SMenuInserted = u"Menu inserted twice";
inline constexpr const Char* SMenuNotFound = u"Sub-menu is not in menu";
// The key names from here to SmkcDel are single words without arguments.
inline constexpr const Char* SmkcBkSp = u"BkSp";
inline constexpr const Char* SmkcTab = u"Tab";
inline constexpr const Char* SmkcEsc = u"Esc";
inline constexpr const Char* SmkcEnter = u"Enter";
inline constexpr const Char* SmkcSpace = u"Space";
inline constexpr const Char* SmkcPgUp = u"PgUp";
inline constexpr const Char* SmkcPgDn = u"PgDn";
inline constexpr const Char* SmkcEnd = u"End";
inline constexpr const Char* SmkcHome = u"Home";
inline constexpr const Char* SmkcLeft = u"Left";
inline constexpr const Char* SmkcUp = u"Up";
inline constexpr const Char* SmkcRight = u"Right";
inline constexpr const Char* SmkcDown = u"Down";
inline constexpr const Char* SmkcIns = u"Ins";
inline constexpr const Char* SmkcDel = u"Del";
// The modifier names end in a plus sign, so a key name written after them joins without a space.
inline constexpr const Char* SmkcShift = u"Shift+";
inline constexpr const Char* SmkcCtrl = u"Ctrl+";
inline constexpr const Char* SmkcAlt = u"Alt+";
inline constexpr const Char* SIndexOutOfRange = u"Grid index out of range";
// The wording requires the fixed count to be strictly less than the total count.
inline constexpr const Char* SFixedColTooBig = u"Fixed column count must be less than column count";
inline constexpr const Char* SFixedRowTooBig = u"Fixed row count must be less than row count";
inline constexpr const Char* SInvalidStringGridOp = u"Cannot insert or delete rows from grid";
// SMaskEditErr repeats SMaskErr and adds a hint; the two spaces after its full stop belong to the
// text.
inline constexpr const Char* SMaskErr = u"Invalid input value";
inline constexpr const Char* SMaskEditErr = u"Invalid input value.  Use escape key to abandon changes";
// Date controls.
inline constexpr const Char* SDateTimeMax = u"Date exceeds maximum of %s";
// SDateTimeMax and SDateTimeMin take one %s, the limit as text.
inline constexpr const Char* SDateTimeMin = u"Date is less than minimum of %s";
// Two %s arguments: the minimum date first, then the maximum.
inline constexpr const Char* SInvalidDateTimeRange = u"Minimum date %s is later than maximum date %s";
} // namespace Consts
