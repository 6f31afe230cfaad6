#include "tools/namegrab/Form3.h"

#include "tools/namegrab/Form2.h"

namespace namegrab {

TForm3* Form3 = nullptr;

// Owned by the parameter window so that it takes input while that window is modal.
TForm3::TForm3() : TdirFrm(QString(), Form2) {
    Form3 = this;
    SetReceiverForAnyTag([](const QString& folder) { Form2->suiEdit1->setText(folder); });
}

} // namespace namegrab
