// Tokens that the bridge must carry unchanged both ways, inside braced
// values that go into the output as written: raw identifiers, lifetimes,
// joint operators, the rarer literal forms, and the invisible groups that
// macro_rules substitution wraps around a fragment.

#[path = "common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk::ecs::world::World;
use velk::scene::SpawnScene;
use velk_scene_macros::vsn;

// `$e` reaches the macro as an invisible group, which crosses the bridge as
// one. (rustc reads such a group in macro output as its bare contents, so
// an operand here is kept atomic.)
macro_rules! doubled {
    ($e:expr) => {
        vsn! { Values { expr: { $e * 2 } } }
    };
}

fn main() {
    let mut world = World::new();

    let e = world.spawn_scene(doubled!(21u32));
    assert_eq!(world.get::<Values>(e).expect("values").expr, 42);

    let e = world.spawn_scene(vsn! {
        Values {
            expr: {
                let r#type: u32 = 3;
                fn first<'a>(x: &'a str, _y: &'a str) -> &'a str { x }
                let shift = |x: u32| -> u32 { x << 1 };
                let mut n = 0x10_u32;
                n >>= 2;
                n -= 1;
                let inclusive = (1..=2).count() as u32;
                let c_len = c"ab".to_bytes().len() as u32 + cr"c".to_bytes().len() as u32;
                let raw_len = br##"d"#e"##.len() as u32;
                r#type + shift(first("xy", "z").len() as u32) + n + inclusive + c_len + raw_len
            },
            text: { format!("{}{}", '\u{41}', "\x42\t") },
            bytes: { &b"\xff\0"[..] },
        }
    });
    let values = world.get::<Values>(e).expect("values");
    assert_eq!(values.expr, 3 + 4 + 3 + 2 + 3 + 4);
    assert_eq!(values.text, "AB\t");
    assert_eq!(values.bytes, b"\xff\0");
}
