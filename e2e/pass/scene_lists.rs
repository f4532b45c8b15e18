// Scene lists: one name scope for every entity of a call, related lists
// nested three deep, names referenced before they are defined, spliced
// lists, long lists, and separate scopes for separate evaluations and for
// nested calls.

#[path = "common/scene_types.rs"]
mod scene_types;

use scene_types::*;
use velk::ecs::entity::Entity;
use velk::ecs::hierarchy::{ChildOf, Children};
use velk::ecs::world::World;
use velk::scene::SpawnScene;
use velk_scene_macros::{vsn, vsn_list};

fn children(world: &World, e: Entity) -> Vec<Entity> {
    world.get::<Children>(e).map(|c| c.entities().to_vec()).unwrap_or_default()
}

fn main() {
    let mut world = World::new();

    let roots = world.spawn_scene_list(vsn_list! {
        #Root Link(#Leaf)
        Children [
            #Mid
            Children [
                #Low Link(#Root)
                Children [
                    #Leaf Link(#Sibling)
                    --
                    Link(#Mid)
                ]
            ]
        ]
        --
        #Sibling Link(#Low)
    });
    assert_eq!(roots.len(), 2);
    let root = world.entity_named("Root").unwrap();
    let mid = world.entity_named("Mid").unwrap();
    let low = world.entity_named("Low").unwrap();
    let leaf = world.entity_named("Leaf").unwrap();
    let sibling = world.entity_named("Sibling").unwrap();
    assert_eq!(roots, vec![root, sibling]);
    assert_eq!(children(&world, root), vec![mid]);
    assert_eq!(children(&world, mid), vec![low]);
    let low_children = children(&world, low);
    assert_eq!(low_children.len(), 2);
    assert_eq!(low_children[0], leaf);
    assert_eq!(world.get::<ChildOf>(leaf), Some(&ChildOf(low)));
    assert_eq!(world.get::<ChildOf>(low), Some(&ChildOf(mid)));
    assert_eq!(world.get::<ChildOf>(root), None);
    // References resolve across the whole call, forwards and backwards.
    assert_eq!(world.get::<Link>(root), Some(&Link(leaf)));
    assert_eq!(world.get::<Link>(low), Some(&Link(root)));
    assert_eq!(world.get::<Link>(leaf), Some(&Link(sibling)));
    assert_eq!(world.get::<Link>(low_children[1]), Some(&Link(mid)));
    assert_eq!(world.get::<Link>(sibling), Some(&Link(low)));

    // Spliced lists and a list of more than eleven items.
    let extra = vsn_list! { Marker -- Marker };
    let items = world.spawn_scene_list(vsn_list! {
        Offset(0, 0) -- { extra } -- Offset(1, 0) -- Offset(2, 0) -- Offset(3, 0)
        -- Offset(4, 0) -- Offset(5, 0) -- Offset(6, 0) -- Offset(7, 0) -- Offset(8, 0)
        -- Offset(9, 0) -- Offset(10, 0) -- Offset(11, 0)
    });
    assert_eq!(items.len(), 14);
    assert_eq!(world.get::<Marker>(items[1]), Some(&Marker));
    assert_eq!(world.get::<Offset>(items[13]), Some(&Offset(11, 0)));

    // Each evaluation of one call has its own names.
    let mut linked = Vec::new();
    for _ in 0..2 {
        let pair = world.spawn_scene_list(vsn_list! { #A Link(#B) -- #B Link(#A) });
        linked.push(pair);
    }
    for pair in &linked {
        assert_eq!(world.get::<Link>(pair[0]), Some(&Link(pair[1])));
        assert_eq!(world.get::<Link>(pair[1]), Some(&Link(pair[0])));
    }
    assert_ne!(linked[0], linked[1]);

    // A call nested in a value is its own expansion with its own names.
    let outer = world.spawn_scene(vsn! {
        #A Link(#A) Children [ @{ vsn! { #A Link(#A) } } ]
    });
    let inner = children(&world, outer)[0];
    assert_eq!(world.get::<Link>(outer), Some(&Link(outer)));
    assert_eq!(world.get::<Link>(inner), Some(&Link(inner)));
    println!("lists: ok");
}
