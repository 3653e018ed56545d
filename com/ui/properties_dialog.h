#pragma once
// frmProperties, "Communication Settings": the widgets of the property sheet model, each
// click handed to the model and the model drawn again.
#include "com/core/property_sheet.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tolcom {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(Tolcom& terminal, QWidget* parent = nullptr);
    PropertySheet& Sheet() { return sheet_; }
    // Draws the model; the widgets' own signals are held meanwhile.
    void Refresh();
    // OK as the button runs it: the typed values into the model, then SaveProperties.
    bool Ok();

private:
    void Collect();
    QButtonGroup* Options(QGroupBox* frame, const char* name, const QStringList& captions, const std::vector<int>& ids);

    PropertySheet sheet_;
    QComboBox *cboPort_, *cboControl_, *cboSpeed_, *cboDataBits_, *cboParity_, *cboStopBits_;
    QLineEdit* txtMaxBuffer_;
    QButtonGroup *optEcho_, *optFlow_, *optNulls_, *optAscEia_;
    QCheckBox *chkDiscard_, *decimalOut_, *hexOut_, *chkBinary_;
    QGroupBox *fraNulls_, *fraAscEia_;
};

}  // namespace tolcom
