// The published settings and events every drop-down edit shares, for the property tables of the members
// (DEFINE_CLASS in their .cpp files, after PropertyInfo.h). A member publishes EditorEnabled with its own
// default: the track bar's edit cannot be typed into unless the form says so.
#pragma once

// Expands to one comma-separated list with no trailing comma, so it can stand in a DEFINE_CLASS
// argument list. Only EditorEnabled's default depends on the macro's argument; every other Default
// is fixed here for every member. The colour settings are given TypeInfoColor as their type. The
// list puts the edit's inherited settings, the drop-down window, header, footer, label and button
// settings, and their events into one table.
#define ZELMOR_DROPDOWN_PROPERTIES(editorEnabled)                                                            \
    PROPERTY(Align), PROPERTY(Alignment), PROPERTY(Anchors), PROPERTY(AutoSelect).Default(true),             \
        PROPERTY(AutoSize).Default(true), PROPERTY(BorderStyle).Default(bsSingle),                           \
        PROPERTY(CharCase).Default(ecNormal), PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow),       \
        PROPERTY(Constraints), PROPERTY(Ctl3D), PROPERTY(Enabled).Default(true), PROPERTY(Font),             \
        PROPERTY(MaxLength).Default(0), PROPERTY(ParentColor).Default(false),                                \
        PROPERTY(ParentCtl3D).Default(true), PROPERTY(ParentFont).Default(true),                             \
        PROPERTY(ParentShowHint).Default(true), PROPERTY(PopupMenu), PROPERTY(ReadOnly).Default(false),      \
        PROPERTY(ShowHint), PROPERTY(TabOrder), PROPERTY(TabStop).Default(true),                             \
        PROPERTY(Visible).Default(true), PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone),        \
        PROPERTY(FocusBorderColor).Type(TypeInfoColor()).Default(clNone),                                    \
        PROPERTY(DropDownColor).Type(TypeInfoColor()).Default(clWhite),                                      \
        PROPERTY(DropDownColorTo).Type(TypeInfoColor()).Default(clNone),                                     \
        PROPERTY(DropDownBorderColor).Type(TypeInfoColor()).Default(clBlack),                                \
        PROPERTY(DropDownBorderWidth).Default(1), PROPERTY(DropDownShadow).Default(true),                    \
        PROPERTY(DropDownWidth).Default(0), PROPERTY(DropDownHeight).Default(0),                             \
        PROPERTY(DropDownEnabled).Default(true), PROPERTY(DropPosition).Default(dpAuto),                     \
        PROPERTY(DropDownButtonWidth).Default(17), PROPERTY(DropDownButtonHint),                             \
        PROPERTY(DropDownButtonGlyph), PROPERTY(DropDownSizeable).Default(true),                             \
        PROPERTY(EditorEnabled).Default(editorEnabled), PROPERTY(Images), PROPERTY(LabelCaption),            \
        PROPERTY(LabelPosition).Default(lpLeftTop), PROPERTY(LabelMargin).Default(4),                        \
        PROPERTY(LabelTransparent).Default(false), PROPERTY(LabelAlwaysEnabled).Default(false),              \
        PROPERTY(LabelFont), PROPERTY(Version), PROPERTY(Text), PROPERTY(ButtonAppearance),                  \
        PROPERTY(DropDownHeader), PROPERTY(DropDownFooter), EVENT(OnEnter), EVENT(OnExit), EVENT(OnChange),  \
        EVENT(OnClick), EVENT(OnDblClick), EVENT(OnKeyDown), EVENT(OnKeyPress), EVENT(OnKeyUp),              \
        EVENT(OnMouseEnter), EVENT(OnMouseLeave), EVENT(OnDragDrop), EVENT(OnDragOver), EVENT(OnEndDrag),    \
        EVENT(OnBeforeDropDown), EVENT(OnDropDown), EVENT(OnBeforeDropUp), EVENT(OnDropUp),                  \
        EVENT(OnDropDownHeaderButtonClick), EVENT(OnDropDownFooterButtonClick), EVENT(OnDrawHeader),         \
        EVENT(OnDrawFooter), EVENT(OnGetHeaderText), EVENT(OnGetFooterText), EVENT(OnLabelClick),            \
        EVENT(OnLabelDblClick), EVENT(OnGetDropDownPos)
