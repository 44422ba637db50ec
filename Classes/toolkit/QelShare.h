#pragma once

#include "engine/scene/Node.h"

// Hooks for platforms that share from native code. On this one sharing is the Java part's job, so they do nothing.
struct QelShare {
    static void QelFacebook() {}
    static void QelTwitter() {}
    static void QelInstagram() {}
    static void QelEmail() {}
    static void QelSaveImageInAlbum() {}
    static void QelTakePhoto(engine::Node* /*node*/) {}
    static void QelShareKitDelegate() {}
    static void QelLogout() {}
};
