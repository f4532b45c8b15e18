// Problems the generator finds are compile errors at the offending input,
// and the rest of each scene is still generated: the last scene's type error
// shows that its other fields were written.

#[path = "../pass/common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk_scene_macros::vsn;

fn main() {
    let y = 0u32;
    let _ = vsn! { Size { w: 1, w: 2 } };
    let _ = vsn! { Size { w: } };
    let _ = vsn! { Label { @size: 2 } };
    let _ = vsn! { Mode::Named { x: 1, ..{ Mode::Auto } } };
    let _ = vsn! { Mode::Named { x: 1, x: 2, y } };
    let _ = vsn! { Label { mode: Mode::Named { x: 1, y: } } };
    let _ = vsn! { Values { sized: (Size { w: 1, w: 2 } Mode::Auto) } };
    let _ = vsn! { #A Values { tuple: (#A "a" 1) } };
    let _ = vsn! { Size { w: 1, w: 2, h: "not a number" } };
}
