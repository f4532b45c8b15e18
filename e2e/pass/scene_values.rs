// Every kind of value in a field: expressions and closures (hoisted and
// evaluated once before the scene), identifiers, literals, typed values in
// literal and patch form, tuples, entity references and ranges.

#[path = "common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk::ecs::world::World;
use velk::scene::SpawnScene;
use velk_scene_macros::vsn;

fn main() {
    let mut world = World::new();
    let width = 7u32;
    let n = 4u32;

    let e = world.spawn_scene(vsn! {
        #Me
        Values {
            expr: { width * 2 },
            closure: |x: u32| { x + 1 },
            ident: width,
            text: "text",
            raw: r"raw\n",
            suffixed: 2u8,
            float: 1.5,
            negative: -3,
            flag: true,
            ch: 'c',
            bytes: b"bytes",
            tuple: (1 "a" width),
            unit: (),
            paren: (width),
            range: 0..10,
            size: Size { w: 1, ..{ Size::DEFAULT } },
            mode: Mode::Named { x: 1, y: 2 },
            offset: Offset(-1, -2),
            sized: (Size { w: 1 } Mode::Pair(3, 4)),
        }
        Levels { span: Level::Low..Level::High, inclusive: 0..=n }
        Link(#Me)
    });
    let v = world.get::<Values>(e).expect("values");
    assert_eq!(v.expr, 14);
    assert_eq!((v.closure.0)(41), 42);
    assert_eq!(v.ident, 7);
    assert_eq!(v.text, "text");
    assert_eq!(v.raw, "raw\\n");
    assert_eq!(v.suffixed, 2);
    assert_eq!(v.float, 1.5);
    assert_eq!(v.negative, -3);
    assert!(v.flag);
    assert_eq!(v.ch, 'c');
    assert_eq!(v.bytes, b"bytes");
    assert_eq!(v.tuple, (1, "a".to_string(), 7));
    assert_eq!(v.paren, 7);
    assert_eq!(v.range, 0..10);
    // A struct update base replaces the whole field first; the fields
    // written beside it are set after it.
    assert_eq!(v.size, Size { w: 1, h: 20 });
    assert_eq!(v.mode, Mode::Named { x: 1, y: 2 });
    assert_eq!(v.offset, Offset(-1, -2));
    // Typed values in a tuple are written whole, unwritten fields defaulted.
    assert_eq!(v.sized, (Size { w: 1, h: 0 }, Mode::Pair(3, 4)));
    let levels = world.get::<Levels>(e).expect("levels");
    assert_eq!(levels.span, Level::Low..Level::High);
    assert_eq!(levels.inclusive, 0..=4);
    assert_eq!(world.get::<Link>(e), Some(&Link(e)));

    // Shorthand fields, a literal form inside an enum variant with its own
    // struct update, and an associated constant as the base.
    let w = 5u32;
    let e = world.spawn_scene(vsn! {
        Size { w }
        Mode::Named { x: { w + 1 }, y: 2 }
        Label {
            size: Size { w: 2, ..Size::DEFAULT },
            mode: Mode::FAST,
            text: "from a literal",
        }
    });
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 5, h: 0 }));
    assert_eq!(world.get::<Mode>(e), Some(&Mode::Named { x: 6, y: 2 }));
    let label = world.get::<Label>(e).expect("label");
    assert_eq!(label.size, Size { w: 2, h: 20 });
    assert_eq!(label.mode, Mode::Pair(9, 9));
    assert_eq!(label.text, "from a literal");

    // Hoisted values run once per evaluation of the scene, before it is
    // built, in the order they are written.
    let mut order = Vec::new();
    let mut record = |tag: u32| {
        order.push(tag);
        tag
    };
    let e = world.spawn_scene(vsn! { Size { h: { record(1) }, w: { record(2) } } });
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 2, h: 1 }));
    assert_eq!(order, vec![1, 2]);
    println!("values: ok");
}
