// The lists and transparent editors the grid's filter drop-down and filter row show.
#pragma once

#include "grid/engine/AdvGridFilterData.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"

// FIXME: lists nothing yet.
class TDropList : public TCustomControl {
    DECLARE_CLASS(TDropList, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

// FIXME: lists nothing yet.
class TDropCheckList : public TCustomControl {
    DECLARE_CLASS(TDropCheckList, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

// FIXME: edits nothing yet.
class TGridTransEdit : public TCustomControl {
    DECLARE_CLASS(TGridTransEdit, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

// FIXME: edits nothing yet.
class TGridTransCombo : public TCustomControl {
    DECLARE_CLASS(TGridTransCombo, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};
