// The three warnings of the scene notation, each at the input it is about:
// a macro called with `( )` or `[ ]` (at the call), an entity in parentheses
// (at its `(`), a comma between entities (at the comma). The duplicate field
// at the end makes the case fail to compile, so that the warnings are shown.

#[path = "../pass/common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk_scene_macros::{vsn, vsn_list};

fn main() {
    let _ = vsn!(Marker);
    let _ = vsn_list![Marker];
    let _ = vsn_list! { Marker, Offset(1, 2) };
    let _ = vsn_list! { (Marker) -- Marker };
    let _ = vsn!((Marker));
    let _ = vsn! { Marker };
    let _ = vsn! { Size { w: 1, w: 2 } };
}
