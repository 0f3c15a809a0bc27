#pragma once

#include <glib-object.h>
#include <memory>

// GObject ownership for the window module and the tray, which link GLib; the core never includes
// this header.

namespace quietpad::platform {

/// Drops one reference of a GObject; nothing for null.
struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};

/// Owns one reference of a GObject.
template <class T> using GPtr = std::unique_ptr<T, GObjectUnref>;

/// Takes ownership of a reference, sinking a floating one first.
template <class T> GPtr<T> adopt_sunk(T* object) {
    return GPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

} // namespace quietpad::platform
