#pragma once

// Told by the share-invitation popup when the player shares.
class IncomeShareLayerDelegate {
public:
    virtual void incomeShareLayerShare() = 0;
};
