// Every kind of included scene: assets (cached or not), scene functions with
// plain and entity-reference arguments, scene expressions, and scene
// components with props and patched fields.

#[path = "common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk::ecs::world::World;
use velk::scene::{SceneAsset, SceneComponent, SpawnScene};
use velk_scene_macros::{vsn, vsn_list};

fn main() {
    let mut world = World::new();

    let cached = world.spawn_scene(vsn! { :"ui/menu.vsn" Marker });
    let plain = world.spawn_scene(vsn! { Marker @"ui/menu.vsn" });
    for e in [cached, plain] {
        assert_eq!(world.get::<SceneAsset>(e), Some(&SceneAsset("ui/menu.vsn".into())));
    }

    let e = world.spawn_scene(vsn! { @crate_scene(3) @levels::castle(2) });
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 3, h: 3 }));
    assert_eq!(world.get::<Offset>(e), Some(&Offset(2, 0)));

    // Entity references as arguments, one and a list, to names given later
    // in the same call.
    let list = world.spawn_scene_list(vsn_list! {
        @linked_scene(#B, [#B, #C])
        --
        #B Marker
        --
        #C Marker
    });
    assert_eq!(world.get::<Link>(list[0]), Some(&Link(list[1])));
    assert_eq!(world.get::<Targets>(list[0]), Some(&Targets(vec![list[1], list[2]])));

    // A variable holding a scene, and a braced scene expression.
    let held = crate_scene(8);
    let e = world.spawn_scene(vsn! { @held });
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 8, h: 8 }));
    let e = world.spawn_scene(vsn! { @{ levels::castle(4) } });
    assert_eq!(world.get::<Offset>(e), Some(&Offset(4, 0)));

    // Scene components: props go to the scene, fields patch the component
    // afterwards; without fields the scene alone.
    let e = world.spawn_scene(vsn! { @Button });
    assert_eq!(world.get::<Button>(e), Some(&Button::default()));
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 0, h: 1 }));
    let e = world.spawn_scene(vsn! { @Button { @width: 30, @caption: "ok", pressed: true } });
    assert_eq!(world.get::<Button>(e), Some(&Button { caption: "ok".into(), pressed: true }));
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 30, h: 1 }));
    let e = world.spawn_scene(vsn! { @Button { caption: "patched" } });
    assert_eq!(world.get::<Button>(e), Some(&Button { caption: "patched".into(), pressed: false }));
    let e = world.spawn_scene(vsn! { @Button::scene(ButtonProps { width: 2, caption: "fn".into() }) });
    assert_eq!(world.get::<Button>(e).map(|b| b.caption.as_str()), Some("fn"));

    // A scene component written as an enum variant is set to that variant.
    let e = world.spawn_scene(vsn! { @Enemy::Boss { hp: 9 } });
    assert_eq!(world.get::<Enemy>(e), Some(&Enemy::Boss { hp: 9 }));
    let e = world.spawn_scene(vsn! { @Enemy::Minion });
    assert_eq!(world.get::<Enemy>(e), Some(&Enemy::Minion));
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 0, h: 0 }));
    println!("includes: ok");
}
