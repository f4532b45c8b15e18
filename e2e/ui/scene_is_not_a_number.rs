// A type error in the generated code points at the macro call.

use velk_scene_macros::vsn;

fn main() {
    let _count: u32 = vsn! {};
}
