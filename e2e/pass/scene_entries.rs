// Every kind of entry of an entity, built through the umbrella crate and
// inspected in the world it spawned into.

#[path = "common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk::ecs::hierarchy::{ChildOf, Children};
use velk::ecs::world::World;
use velk::scene::{SceneAsset, SpawnScene};
use velk_scene_macros::{vsn, vsn_list};

const MARKER: Marker = Marker;

fn main() {
    let mut world = World::new();
    let base = Size { w: 3, h: 4 };
    let mode = Mode::Named { x: 1, y: 2 };

    let root = world.spawn_scene(vsn! {
        #Root
        Size { w: 5 }
        Offset(1, 2)
        Mode::Pair(7, 8)
        Label
        MARKER
        ~Health::new(100).with_regen(2)
        on("click", #Root)
    });
    assert_eq!(world.name(root), Some("Root"));
    assert_eq!(world.get::<Size>(root), Some(&Size { w: 5, h: 0 }));
    assert_eq!(world.get::<Offset>(root), Some(&Offset(1, 2)));
    assert_eq!(world.get::<Mode>(root), Some(&Mode::Pair(7, 8)));
    assert_eq!(world.get::<Label>(root), Some(&Label::default()));
    assert_eq!(world.get::<Marker>(root), Some(&Marker));
    assert_eq!(world.get::<Health>(root), Some(&Health { max: 100, regen: 2 }));
    assert_eq!(world.get::<Observer>(root), Some(&Observer { event: "click", target: root }));

    // Template forms: `~` patches the template type itself; a constructor
    // of the component's template; an expression, a variable, a call with
    // a chain and a typed value with a chain insert their value whole.
    let e = world.spawn_scene(vsn! {
        ~Size { h: 9 }
        Size::square(2).wider(1)
        ~Mode::Named { x: 3, y: 4 }
        mode
        ~{ Offset(5, 6) }
        Label { text: { "chained".to_string() }, ..Default::default() }.clone()
        ~Health::new(1)
        Link(#Root)
        #Root
    });
    // The later insert of the same template replaces the patched one.
    assert_eq!(world.get::<Size>(e), Some(&Size { w: 3, h: 2 }));
    assert_eq!(world.get::<Mode>(e), Some(&Mode::Named { x: 1, y: 2 }));
    assert_eq!(world.get::<Offset>(e), Some(&Offset(5, 6)));
    assert_eq!(world.get::<Label>(e).map(|l| l.text.as_str()), Some("chained"));
    assert_eq!(world.get::<Health>(e), Some(&Health { max: 1, regen: 0 }));
    // A name later in the entity is the same name: the link points here.
    assert_eq!(world.get::<Link>(e), Some(&Link(e)));

    // Patching a component through several entries sets only what is
    // written; an enum variant replaces the value.
    let patched = world.spawn_scene(vsn! {
        Size { w: 1 }
        Size { h: 2 }
        Label { size: Size { w: 4 }, mode: Mode::Named { x: 5, y: 6 }, offset: Offset(7, 8) }
        Label { text: "patched" }
        Mode::Auto
        Mode::Pair(1, 1)
    });
    assert_eq!(world.get::<Size>(patched), Some(&Size { w: 1, h: 2 }));
    assert_eq!(
        world.get::<Label>(patched),
        Some(&Label {
            text: "patched".to_string(),
            size: Size { w: 4, h: 0 },
            mode: Mode::Named { x: 5, y: 6 },
            offset: Offset(7, 8),
        })
    );
    assert_eq!(world.get::<Mode>(patched), Some(&Mode::Pair(1, 1)));
    let _ = base;

    // Included scenes, cached assets and related lists are parts of the
    // entity beside its scene functions.
    let parent = world.spawn_scene(vsn! {
        :"levels/start.vsn"
        Size { w: 1, h: 1 }
        @crate_scene(6)
        Children [
            #First Offset(1, 1)
            --
            Link(#First)
        ]
        Children [ Marker ]
    });
    assert_eq!(world.get::<SceneAsset>(parent), Some(&SceneAsset("levels/start.vsn".into())));
    // The included scene ran after the patch before it.
    assert_eq!(world.get::<Size>(parent), Some(&Size { w: 6, h: 6 }));
    let children = world.get::<Children>(parent).expect("children").entities().to_vec();
    assert_eq!(children.len(), 3);
    for &child in &children {
        assert_eq!(world.get::<ChildOf>(child), Some(&ChildOf(parent)));
    }
    assert_eq!(world.name(children[0]), Some("First"));
    assert_eq!(world.get::<Link>(children[1]), Some(&Link(children[0])));
    assert_eq!(world.get::<Marker>(children[2]), Some(&Marker));

    // An entity with no entries, and one of twelve parts.
    let empty = world.spawn_scene(vsn! {});
    assert!(world.component_names(empty).is_empty());
    let many = world.spawn_scene(vsn! {
        @crate_scene(1) Marker @crate_scene(2) Marker @crate_scene(3) Marker
        @crate_scene(4) Marker @crate_scene(5) Marker @crate_scene(6) Marker
    });
    assert_eq!(world.get::<Size>(many), Some(&Size { w: 6, h: 6 }));

    let list = world.spawn_scene_list(vsn_list! { Marker -- Offset(2, 2) });
    assert_eq!(list.len(), 2);
    println!("entries: ok ({} entities)", world.entities().count());
}
