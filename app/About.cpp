// The About window's class description.
#include "app/About.h"

#include "app/Main.h"
#include "platform/rtl/PropertyInfo.h"

TForm1* Form1 = nullptr;

DEFINE_CLASS(TForm1, FIELD(Picture), FIELD(Label1), FIELD(Label2), FIELD(Label3), FIELD(Label4))

void TForm1::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    // Runs after the base class fills the parameters, so the ownership is added to what it set.
    OwnByMainWindow(params);
}
