#pragma once

// Told by the friends tab which sub tab the player picked, right after the
// switch and before the table shows that sub tab's list.
class IncomeFriendLayerDelegate {
public:
    virtual void incomeFriendLayerTab1Click() = 0;
    virtual void incomeFriendLayerTab2Click() = 0;
    virtual void incomeFriendLayerTab3Click() = 0;
};
