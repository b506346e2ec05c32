// Sprites: frames that are shown over a background picture without becoming part of it.
//
// Showing one puts a vqSpriteInstance into the picture, and every repaint paints the instances
// last, so a move only repaints what the sprite leaves and enters. A linked sprite strings the
// frames of other sprites together. It shares their planes, so neither it nor they may change.
#pragma once

#include "image/bgpic.h"
#include "scene/anim/frames.h"

struct vqSprite : vqFrameSequence {
    std::vector<std::shared_ptr<vqSprite>> sources; // of a linked sprite; never links themselves

    bool is_link() const { return !sources.empty(); }
    bool has_source(const vqSprite& sprite) const;
};

vqError sprite_library_open(vqState* L);
void sprite_free_all();
size_t sprite_count();

vqResult<vqSprite*> sprite_find(vqObjectId id);
std::shared_ptr<vqSprite> sprite_share(const vqSprite& sprite);

vqSprite& sprite_node_create(vqObjectId id, vqFrames frames);

// Frees the sprite, its instances and the links to it. A missing one is no error.
vqError sprite_free_by_id(vqObjectId id);

// Whether it is a link or a link's source.
bool sprite_is_linked(const vqSprite& sprite);

// Turns retained pixels into bitmaps, once the first display is open.
void sprite_recreate_all();

// Instances (instances.cpp).

// The guard of the commands that show or remove sprites: nothing selected, and no layers.
vqError sprite_check_output();

// The sprite's instance on the current output target.
vqResult<vqSpriteInstance*> sprite_find_instance(vqObjectId id);

// Whether any display shows it.
bool sprite_is_shown(const vqSprite& sprite);

// Shows or moves the sprite. `frame` counts from 1; 0 is the one after the frame that is shown.
vqError sprite_show(vqObjectId id, vqPoint position, int32_t frame);

// Takes the sprite off the picture, if it is there, and repaints.
void sprite_hide(vqBGPic& bgpic, const vqImageObject& sprite);
