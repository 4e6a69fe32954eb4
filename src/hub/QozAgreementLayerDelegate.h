#pragma once

// The consent popup's listener.
class QozAgreementLayerDelegate {
public:
    // The player agreed; called before the popup removes itself.
    virtual void QozAgreementLayerOK() {}
    // Nothing calls it: refusing stays inside the popup.
    virtual void QozAgreementLayerCancel() {}

protected:
    ~QozAgreementLayerDelegate() = default;
};
