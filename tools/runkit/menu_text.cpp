/*
 * Holds the menu strings in one table and hands them out as one language's row or as the whole
 * text joined in table order.
 */
#include "tools/runkit/menu_text.h"

namespace runkit {

namespace {

const MenuLines kLines[kMenuLanguages] = {
    {"Resume", "Quit", "Quit", "Stay", "Skip this scene?", "Quit the game?", "Type a name on the keyboard"},
    {"Reprendre", "Quitter", "Quitter", "Rester", "Passer cette scène ?", "Quitter le jeu ?",
     "Saisissez un nom au clavier"},
    {"Riprendi", "Esci", "Esci", "Resta", "Saltare questa scena?", "Uscire dal gioco?",
     "Digita un nome con la tastiera"},
    {"Fortsetzen", "Beenden", "Beenden", "Bleiben", "Diese Szene überspringen?", "Spiel beenden?",
     "Namen über die Tastatur eingeben"},
    {"Reanudar", "Salir", "Salir", "Quedarse", "¿Saltar esta escena?", "¿Salir del juego?",
     "Escribe un nombre con el teclado"},
    {"Continuar", "Sair", "Sair", "Ficar", "Pular esta cena?", "Sair do jogo?", "Digite um nome no teclado"},
    {"Продолжить", "Выйти", "Выйти", "Остаться", "Пропустить эту сцену?", "Выйти из игры?",
     "Введите имя с клавиатуры"},
};

}  // namespace

const MenuLines& MenuLinesOf(int language)
{
    // A number outside 0-6 falls back to row 0, so the returned reference is valid for any input.
    return kLines[language >= 0 && language < kMenuLanguages ? language : 0];
}

std::string MenuText()
{
    std::string text;
    for (const MenuLines& lines : kLines) {
        for (const char* line : lines) {
            text += line;
            text += '\n';
        }
    }
    return text;
}

}  // namespace runkit
