// The names two units share, seen from one source: each unit's enumeration keeps its own values and the
// value names that form files store, wherever the enumeration now lives.
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "controls/AdvPicture.h"
#include "controls/VrButtons.h"
#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComCtrls.h"
#include "platform/rtl/PropertyInfo.h"

namespace {

struct SharedNameCase {
    const char* name;
    std::function<std::unique_ptr<TComponent>()> make;
    const char16_t* group; // a published sub-object holding the property, or null
    const char16_t* property;
    const char16_t* valueName;
    Int64 value; // what the unit's own enumeration says the name is
};

TEST(SharedNamesTest, EachUnitReadsAndWritesItsOwnValueByName) {
    const SharedNameCase cases[] = {
        {"grid vertical alignment", [] { return std::make_unique<TAdvStringGrid>(nullptr); }, nullptr,
         u"VAlignment", u"vtaBottom", vtaBottom},
        {"shadow button text alignment", [] { return std::make_unique<TVrShadowButton>(nullptr); }, nullptr,
         u"TextAlign", u"vtaBottom", VrControls::vtaBottom},
        {"grid print borders", [] { return std::make_unique<TAdvStringGrid>(nullptr); }, u"PrintSettings",
         u"Borders", u"pbVertical", AdvGrid::pbVertical},
        {"progress bar orientation", [] { return std::make_unique<TProgressBar>(nullptr); }, nullptr,
         u"Orientation", u"pbVertical", pbVertical},
        {"picture stretch mode", [] { return std::make_unique<TAdvPicture>(nullptr); }, nullptr,
         u"StretchMode", u"smShrink", AdvPicture::smShrink},
    };
    // Each shared name stands for a different number on its two sides, and none is the default, so a
    // side that took the other's enumeration, or ignored the name, shows here.
    for (const SharedNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto component = c.make();
        TObject* holder = c.group ? GetObjectProp(component.get(), c.group) : component.get();
        ASSERT_NE(holder, nullptr);
        SetEnumProp(holder, c.property, c.valueName);
        EXPECT_EQ(GetOrdProp(holder, c.property), c.value);
        EXPECT_EQ(GetEnumProp(holder, c.property), String(c.valueName));
    }
}

} // namespace
